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

namespace {

// How the user space lands on the device: pixels a user unit along x and along y, and
// whether user x runs along the device's rows (straight) or its columns (a quarter turn).
struct Placement {
    bool snaps = false;
    bool straight = true;
    double alongX = 1, alongY = 1;
};

Placement placementOf(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Placement p;
    // Rotations by a multiple of 90 degrees leave tiny rounding residues in the matrix.
    const double magnitude = std::fabs(m.xx) + std::fabs(m.yx) + std::fabs(m.xy) + std::fabs(m.yy);
    auto zero = [&](double v) { return std::fabs(v) < 1e-9 * magnitude; };
    if (!(magnitude > 0)) return p;
    if (zero(m.xy) && zero(m.yx)) {
        p = {true, true, std::fabs(m.xx), std::fabs(m.yy)};
    } else if (zero(m.xx) && zero(m.yy)) {
        p = {true, false, std::fabs(m.yx), std::fabs(m.xy)};
    }
    return p;
}

// A user point moved onto the nearest device pixel corner.
void snapPoint(cairo_t* cr, double& x, double& y) {
    cairo_user_to_device(cr, &x, &y);
    x = std::round(x);
    y = std::round(y);
    cairo_device_to_user(cr, &x, &y);
}

}  // namespace

bool paintSymbol(cairo_t* cr, const Symbol& symbol, double x, double y, double width, double height) {
    if (symbol.empty() || !(width > 0) || !(height > 0)) return false;
    const Placement place = placementOf(cr);
    const int spanX = symbol.spanColumns(), spanY = symbol.spanRows();

    // The module in user units along x and y (unequal when the screen is stretched, so that
    // a matrix module stays square in pixels).
    double moduleX = width / spanX;
    double moduleY = symbol.linear() ? height : height / spanY;
    if (!symbol.linear()) moduleX = moduleY = std::min(moduleX, moduleY);
    if (place.snaps) {
        double pixels = std::floor(width * place.alongX / spanX + 1e-9);
        if (!symbol.linear()) pixels = std::min(pixels, std::floor(height * place.alongY / spanY + 1e-9));
        if (pixels < 1) return false;
        moduleX = pixels / place.alongX;
        if (!symbol.linear()) moduleY = pixels / place.alongY;
    }
    const double spanWidth = spanX * moduleX;
    const double spanHeight = symbol.linear() ? height : spanY * moduleY;
    double left = x + (width - spanWidth) / 2, top = y + (height - spanHeight) / 2;
    if (place.snaps) {
        // Centred on a pixel corner, so every module edge falls on one.
        double edgeX = left, edgeY = top;
        snapPoint(cr, edgeX, edgeY);
        left = edgeX;
        if (!symbol.linear()) top = edgeY;
    }

    cairo_save(cr);
    cairo_antialias_t before = cairo_get_antialias(cr);
    cairo_pattern_t* ink = cairo_pattern_reference(cairo_get_source(cr));
    if (place.snaps) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, left, top, spanWidth, spanHeight);
    cairo_fill(cr);
    cairo_set_source(cr, ink);
    cairo_pattern_destroy(ink);

    const double originX = left + symbol.quietModules * moduleX;
    const double originY = symbol.linear() ? top : top + symbol.quietModules * moduleY;
    for (int row = 0; row < symbol.rows; ++row) {
        const double rowTop = originY + row * moduleY;
        const double rowHeight = symbol.linear() ? spanHeight : moduleY;
        for (int column = 0; column < symbol.columns;) {
            if (!symbol.darkAt(column, row)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < symbol.columns && symbol.darkAt(end, row)) ++end;
            cairo_rectangle(cr, originX + column * moduleX, rowTop, (end - column) * moduleX, rowHeight);
            column = end;
        }
    }
    cairo_fill(cr);
    cairo_set_antialias(cr, before);
    cairo_restore(cr);
    return true;
}

}  // namespace eng
