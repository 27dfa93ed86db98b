// The painter of codes for scanners: whole-pixel modules inside the quiet zone.
#include <algorithm>
#include <cmath>

#include "engine/symbol.h"

namespace eng {

double moduleWithin(const Symbol& symbol, double width, double height) {
    if (symbol.empty()) return 0;
    double module = width / symbol.spanColumns();
    if (!symbol.linear()) module = std::min(module, height / symbol.spanRows());
    return module;
}

PixelGrid pixelGridOf(const Matrix& m) {
    PixelGrid grid;
    // Rotations by a multiple of 90 degrees leave tiny rounding residues in the matrix.
    const double magnitude = std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d);
    auto zero = [&](double v) { return std::fabs(v) < 1e-9 * magnitude; };
    if (!(magnitude > 0)) return grid;
    if (zero(m.c) && zero(m.b)) {
        grid = {true, std::fabs(m.a), std::fabs(m.d)};
    } else if (zero(m.a) && zero(m.d)) {
        grid = {true, std::fabs(m.b), std::fabs(m.c)};
    }
    return grid;
}

namespace {

// The symbol's module in user units along x and y on `grid`, and whether one fits (a
// snapping grid needs one whole pixel a module).
struct Modules {
    bool fit = false;
    double x = 0, y = 0;
};

Modules modulesOf(const Symbol& symbol, double width, double height, const PixelGrid& grid) {
    if (symbol.empty() || !(width > 0) || !(height > 0)) return {};
    const int spanX = symbol.spanColumns(), spanY = symbol.spanRows();
    // Unequal along x and y when the screen is stretched, so that a matrix module stays
    // square in pixels.
    Modules m{true, width / spanX, symbol.linear() ? height : height / spanY};
    if (!symbol.linear()) m.x = m.y = std::min(m.x, m.y);
    if (grid.snaps) {
        double pixels = std::floor(width * grid.alongX / spanX + 1e-9);
        if (!symbol.linear()) pixels = std::min(pixels, std::floor(height * grid.alongY / spanY + 1e-9));
        if (pixels < 1) return {};
        m.x = pixels / grid.alongX;
        if (!symbol.linear()) m.y = pixels / grid.alongY;
    }
    return m;
}

Rect paintBoxOf(const Symbol& symbol, const Rect& box, const Modules& m) {
    const double width = symbol.spanColumns() * m.x;
    const double height = symbol.linear() ? box.height : symbol.spanRows() * m.y;
    return {box.x + (box.width - width) / 2, box.y + (box.height - height) / 2, width, height};
}

PixelGrid gridOf(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return pixelGridOf({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
}

// A user point moved onto the nearest device pixel corner.
void snapPoint(cairo_t* cr, double& x, double& y) {
    cairo_user_to_device(cr, &x, &y);
    x = std::round(x);
    y = std::round(y);
    cairo_device_to_user(cr, &x, &y);
}

}  // namespace

Rect symbolPaintBox(const Symbol& symbol, const Rect& box, const PixelGrid& grid) {
    const Modules m = modulesOf(symbol, box.width, box.height, grid);
    return m.fit ? paintBoxOf(symbol, box, m) : Rect{box.centerX(), box.centerY(), 0, 0};
}

bool paintSymbol(cairo_t* cr, const Symbol& symbol, double x, double y, double width, double height) {
    const PixelGrid grid = gridOf(cr);
    const Modules m = modulesOf(symbol, width, height, grid);
    if (!m.fit) return false;
    const Rect span = paintBoxOf(symbol, {x, y, width, height}, m);
    double left = span.x, top = span.y;
    if (grid.snaps) {
        // Centred on a pixel corner, so every module edge falls on one.
        double edgeX = left, edgeY = top;
        snapPoint(cr, edgeX, edgeY);
        left = edgeX;
        if (!symbol.linear()) top = edgeY;
    }

    cairo_save(cr);
    cairo_antialias_t before = cairo_get_antialias(cr);
    cairo_pattern_t* ink = cairo_pattern_reference(cairo_get_source(cr));
    if (grid.snaps) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, left, top, span.width, span.height);
    cairo_fill(cr);
    cairo_set_source(cr, ink);
    cairo_pattern_destroy(ink);

    const double originX = left + symbol.quietModules * m.x;
    const double originY = symbol.linear() ? top : top + symbol.quietModules * m.y;
    for (int row = 0; row < symbol.rows; ++row) {
        const double rowTop = originY + row * m.y;
        const double rowHeight = symbol.linear() ? span.height : m.y;
        for (int column = 0; column < symbol.columns;) {
            if (!symbol.darkAt(column, row)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < symbol.columns && symbol.darkAt(end, row)) ++end;
            cairo_rectangle(cr, originX + column * m.x, rowTop, (end - column) * m.x, rowHeight);
            column = end;
        }
    }
    cairo_fill(cr);
    cairo_set_antialias(cr, before);
    cairo_restore(cr);
    return true;
}

}  // namespace eng
