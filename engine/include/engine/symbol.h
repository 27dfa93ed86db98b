// A code for a scanner as a grid of modules, and the one painter that puts every such code
// on the screen: whole device pixels a module, the quiet zone light around it, inside its
// box. A symbology (code39.h, and the QR codes read from pictures) makes the grid from a
// text, or makes none when it cannot carry that text exactly.
#pragma once

#include <cstdint>
#include <vector>

#include <cairo.h>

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

// Paints `symbol` centred in the box (x, y, width, height) of the current user space: its
// quiet zone and light modules in white, its dark modules with the current source. When
// the transform keeps the box axis-aligned (turned by a multiple of 90 degrees included),
// a module is the largest whole number of device pixels with which the symbol and its
// quiet zone fit inside the box, so it is never cut and its bars keep their ratios; a box
// that cannot give one pixel a module paints nothing (no false or partial code) and the
// call answers false. Any other transform (mid-turn) paints the symbol filling the box.
bool paintSymbol(cairo_t* cr, const Symbol& symbol, double x, double y, double width, double height);

}  // namespace eng
