// A picture painted with an opacity onto the frame, the step every frame of a fade repeats:
// the same pixels Cairo's paint with an alpha gives, computed eight pixels at a time where
// the processor can (about twice Cairo's speed for a banner's fade).
#pragma once

#include <cairo.h>

namespace eng::render_detail {

// Paints the image surface `source` (ARGB32 or RGB24) with its top-left corner at device
// pixel (x, y) and opacity `alpha` over what `cr` draws into, inside its current clip, as
// cairo_paint_with_alpha would. False, having painted nothing, where it cannot: no vector
// unit for it, a drawing into anything but a plain ARGB32 image surface, or a clip that is
// not whole-pixel rectangles; the caller then paints through Cairo.
bool paintWithAlphaFast(cairo_t* cr, cairo_surface_t* source, int x, int y, double alpha);

}  // namespace eng::render_detail
