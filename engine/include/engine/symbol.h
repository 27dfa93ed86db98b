// A code for a scanner as a grid of modules, and the one painter that puts every such code
// on the screen: whole device pixels a module, the quiet zone light around it, inside its
// box. A symbology (code39.h, and the QR codes read from pictures) makes the grid from a
// text, or makes none when it cannot carry that text exactly.
#pragma once

#include <cstdint>
#include <vector>

#include <cairo.h>

#include "engine/geometry.h"

namespace eng {

struct Symbol {
    int columns = 0;
    // 1 for a linear symbol, whose bars are as tall as the box it is painted in.
    int rows = 0;
    // Light modules the symbology needs on each side (on the two ends of a linear one).
    int quietModules = 0;
    // rows × columns, row by row; 1 is a dark module.
    std::vector<std::uint8_t> dark;

    bool empty() const { return columns <= 0 || rows <= 0; }
    bool linear() const { return rows == 1; }
    bool darkAt(int column, int row) const {
        return dark[static_cast<std::size_t>(row) * columns + column] != 0;
    }
    // Modules across and down, quiet zone included (a linear symbol has no quiet rows).
    int spanColumns() const { return columns + 2 * quietModules; }
    int spanRows() const { return linear() ? 1 : rows + 2 * quietModules; }
};

// The module, in the box's units, that a box `width` wide gives the symbol with its quiet
// zone (for a matrix symbol also `height` high); the pages hold it against the narrowest
// module a scanner reads before they choose bars over the text itself.
double moduleWithin(const Symbol& symbol, double width, double height);

// How a user space lands on the device's pixels, as the painter sees it: `snaps` when the
// transform keeps boxes axis-aligned (turned by a multiple of 90 degrees included), with
// the device pixels a user unit covers along user x and along user y.
struct PixelGrid {
    bool snaps = false;
    double alongX = 1, alongY = 1;
};
PixelGrid pixelGridOf(const Matrix& userToDevice);

// The part of the box (x, y, width, height) that paintSymbol paints in on that grid, quiet
// zone included: centred in the box, a whole number of pixels a module; empty when the box
// cannot give one pixel a module. On the device the painter then puts its edge on the
// nearest pixel corner, so the paint may lie up to half a pixel off this box along x (and
// for a matrix symbol along y). What lays texts out beside a code keeps them clear of this
// box, not of the whole box the code was given.
Rect symbolPaintBox(const Symbol& symbol, const Rect& box, const PixelGrid& grid);

// Paints `symbol` centred in the box (x, y, width, height) of the current user space: its
// quiet zone and light modules in white, its dark modules with the current source. When
// the transform keeps the box axis-aligned (turned by a multiple of 90 degrees included),
// a module is the largest whole number of device pixels with which the symbol and its
// quiet zone fit inside the box, so it is never cut and its bars keep their ratios; a box
// that cannot give one pixel a module paints nothing (no false or partial code) and the
// call answers false. Any other transform (mid-turn) paints the symbol filling the box.
bool paintSymbol(cairo_t* cr, const Symbol& symbol, double x, double y, double width, double height);

}  // namespace eng
