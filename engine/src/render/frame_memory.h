// The renderer's frame: one screen of pixels that lives as long as the renderer. Its memory
// is asked for in large pages where the system has them, so the first frame touches a handful
// of pages instead of two thousand (each first touch of a small page costs a fault).
#pragma once

#include <cairo.h>

namespace eng::render_detail {

// An ARGB32 surface of width x height backed by memory of its own (given back when the
// surface goes); a plain image surface where large pages cannot be had.
cairo_surface_t* createFrameSurface(int width, int height);

}  // namespace eng::render_detail
