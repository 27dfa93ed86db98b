// Bilinear resampling of a picture drawn larger than its file (a full-screen background, a
// banner), the work of every frame that draws one: the rows a frame needs are computed from
// the file directly, eight channels at a time where the processor can, with the edges of the
// file repeated outward as Cairo's padded pictures are.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>

#include "engine/geometry.h"

namespace eng::render_detail {

// Where the picture lands: device = origin + file pixel × scale (each scale at least 1).
struct UpscalePlacement {
    double originX = 0, originY = 0, scaleX = 1, scaleY = 1;
};

// The placement of a picture of pw × ph file pixels stretched over `box` under `m` (the
// device matrix), when it is drawn upright, unmirrored and enlarged from an image surface;
// otherwise none (the caller resamples through Cairo).
std::optional<UpscalePlacement> upscalePlacement(cairo_surface_t* picture, const Matrix& m, const Rect& box,
                                                 int pw, int ph);

// Writes the device pixels [left, left + cols) × [top, top + rows) of the placed picture into
// `out` (premultiplied ARGB32 rows `outStride` bytes apart; its first pixel is device pixel
// (left, top)). Each device pixel's value depends on its position only, never on the rows
// asked for with it.
void upscaleInto(cairo_surface_t* picture, const UpscalePlacement& place, std::uint8_t* out, int outStride,
                 int left, int top, int cols, int rows);

}  // namespace eng::render_detail
