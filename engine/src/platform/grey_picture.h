// A picture as one luminance byte a pixel, drawn over white so that transparent pixels read
// as paper: what the code readers look at.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace eng::platform_detail {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

GreyImage greyOf(cairo_surface_t* surface);

}  // namespace eng::platform_detail
