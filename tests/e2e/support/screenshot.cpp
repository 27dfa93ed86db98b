/*
 * Loads a PNG through cairo and hands its pixels to ZXing, either one part of the screen or the
 * whole picture. The surface is owned from construction to destruction, and the sizes and both
 * readers check its status first, so a file that did not load gives zero sizes and no symbols.
 */
#include "screenshot.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>
#include <cairo.h>

namespace e2e {

Screenshot::Screenshot(const std::filesystem::path& png)
    : surface_(cairo_image_surface_create_from_png(png.c_str())) {}

// cairo returns an error surface, not null, when loading fails, so there is a surface to destroy
// either way.
Screenshot::~Screenshot() { cairo_surface_destroy(surface_); }

bool Screenshot::ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
int Screenshot::width() const { return ok() ? cairo_image_surface_get_width(surface_) : 0; }
int Screenshot::height() const { return ok() ? cairo_image_surface_get_height(surface_) : 0; }

std::string Screenshot::read(ZXing::BarcodeFormat format, double x, double y, double w, double h) const {
    if (!ok()) return "<nothing read>";
    const int width = this->width(), height = this->height();
    // On a 1080 x 1920 picture the factors are 3.375 and about 3.31, so canvas point (10, 100)
    // becomes pixel (33, 331). Only the right and bottom edges are clipped below; x and y must lie
    // on the screen.
    const double sx = width / 320.0, sy = height / 580.0;
    const int x0 = static_cast<int>(x * sx), y0 = static_cast<int>(y * sy);
    const int cw = std::min(width - x0, static_cast<int>(w * sx));
    const int ch = std::min(height - y0, static_cast<int>(h * sy));
    const int stride = cairo_image_surface_get_stride(surface_);
    const uint8_t* data = cairo_image_surface_get_data(surface_) + y0 * stride + x0 * 4;
    ZXing::ImageView view(data, cw, ch, ZXing::ImageFormat::BGRX, stride);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryRotate(true);
    hints.setTryHarder(true);
    hints.setTryCode39ExtendedMode(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? ZXing::TextUtfEncoding::ToUtf8(result.text()) : "<nothing read>";
}

std::vector<std::string> Screenshot::symbols(ZXing::BarcodeFormat format) const {
    std::vector<std::string> out;
    if (!ok()) return out;
    const int w = width(), h = height();
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    std::vector<std::uint8_t> lum(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p;
            std::memcpy(&p, data + y * stride + x * 4, 4);
            // Weighted grey in whole numbers: the weights 3, 6 and 1 add up to 10, so white stays
            // 255 and pure red gives 765 / 10 = 76.
            lum[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint8_t>((((p >> 16) & 0xff) * 3 + ((p >> 8) & 0xff) * 6 + (p & 0xff)) / 10);
        }
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryCode39ExtendedMode(true);
    hints.setTryHarder(true);
    const int bandHeight = format == ZXing::BarcodeFormat::Code39 ? 160 : h;
    // Code 39 bands are 160 rows high and start 30 rows apart, so a symbol cut by one band's edge
    // can be whole in another. At 1160 rows the last band starts at 1080 and has 80 rows. Other
    // formats take one pass over the full height.
    for (int top = 0; top + 60 < h; top += bandHeight == h ? h : 30) {
        const int band = std::min(bandHeight, h - top);
        for (const auto& r : ZXing::ReadBarcodes(
                 {lum.data() + static_cast<std::size_t>(top) * w, w, band, ZXing::ImageFormat::Lum}, hints)) {
            const std::string text = ZXing::TextUtfEncoding::ToUtf8(r.text());
            // Overlapping bands find the same symbol again, so a text is added only once, in the
            // order first found.
            if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
        }
    }
    return out;
}

}  // namespace e2e
