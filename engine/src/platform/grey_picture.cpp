/*
 * Flattens a cairo surface onto white and packs it into rows of one byte a pixel with no padding.
 * The caller keeps the surface it passed in; only the flat copy is destroyed here.
 */
#include "grey_picture.h"

#include <cstddef>

namespace eng::platform_detail {

GreyImage greyOf(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(flat);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo must finish its drawing before the bytes are read directly.
    cairo_surface_flush(flat);
    GreyImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h)};
    const unsigned char* data = cairo_image_surface_get_data(flat);
    const int stride = cairo_image_surface_get_stride(flat);
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes, so the offset is added before the cast to 32-bit pixels.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // The weights add up to 1000: white stays 255, pure red gives 76.
            image.pixels[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
        }
    }
    cairo_surface_destroy(flat);
    return image;
}

}  // namespace eng::platform_detail
