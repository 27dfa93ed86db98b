// Drawing straight into the frame's pixels, where Cairo would draw: the image a context draws
// into and its clip as whole device pixels, for the steps the renderer computes itself
// (blending a fade, resampling a picture drawn larger than its file).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/renderer.h"

namespace eng::render_detail {

struct DirectTarget {
    cairo_surface_t* surface = nullptr;
    std::uint8_t* data = nullptr;
    int stride = 0, width = 0, height = 0;
    std::vector<PixelRect> clip;  // where the context may draw, within the surface

    // The part of `box` (device pixels) inside clip rectangle i; empty when none.
    PixelRect within(std::size_t i, PixelRect box) const;
};

// The ARGB32 image surface `cr` draws into with the over operator, unmoved (no device
// offset), and a clip made of whole-pixel rectangles; otherwise none. The surface is flushed
// for writing: whoever writes marks what it wrote dirty.
std::optional<DirectTarget> directTarget(cairo_t* cr);

}  // namespace eng::render_detail
