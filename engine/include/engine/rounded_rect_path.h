// The outline of a rectangle with rounded corners as a Cairo path: one shape for every
// piece of code that draws with Cairo directly (the renderer, the picture tool, the
// stand-in store's product pictures).
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace eng {

// Adds the outline to the current path as a closed sub-path. A radius larger than half
// the shorter side is cut to it; none (or a negative one) gives square corners.
inline void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    radius = std::min(radius, std::max(0.0, std::min(w, h) / 2));
    if (radius <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace eng
