// zbar before ZXing: ZXing's headers define macros that clash with zbar's C++ names.
#include <zbar.h>

#include "screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>
#include <cairo.h>

namespace e2e {

// A file that cannot be read still gives a surface, one in an error state, so surface_ is never
// null: ok() can ask its status and the destructor can release it either way.
Screenshot::Screenshot(const std::filesystem::path& png)
    : surface_(cairo_image_surface_create_from_png(png.c_str())) {}

Screenshot::~Screenshot() { cairo_surface_destroy(surface_); }

bool Screenshot::ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
int Screenshot::width() const { return ok() ? cairo_image_surface_get_width(surface_) : 0; }
int Screenshot::height() const { return ok() ? cairo_image_surface_get_height(surface_) : 0; }

std::string Screenshot::read(ZXing::BarcodeFormat format, double x, double y, double w, double h) const {
    if (!ok()) return "<nothing read>";
    const int width = this->width(), height = this->height();
    // Canvas units become pixels by the picture's own size: on a picture 720 wide, sx is 2.25 and
    // x 300 starts at pixel 675. A width of 40 would be 90 pixels, but only 45 are left before the
    // right edge, so cw is 45.
    const double sx = width / 320.0, sy = height / 580.0;
    const int x0 = static_cast<int>(x * sx), y0 = static_cast<int>(y * sy);
    const int cw = std::min(width - x0, static_cast<int>(w * sx));
    const int ch = std::min(height - y0, static_cast<int>(h * sy));
    const int stride = cairo_image_surface_get_stride(surface_);
    // The view reads cairo's own pixels without a copy, so the stride stays that of the whole
    // picture, not of the part. Blue comes first in memory on a little-endian machine, hence BGRX.
    const uint8_t* data = cairo_image_surface_get_data(surface_) + y0 * stride + x0 * 4;
    ZXing::ImageView view(data, cw, ch, ZXing::ImageFormat::BGRX, stride);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryRotate(true);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? ZXing::TextUtfEncoding::ToUtf8(result.text()) : "<nothing read>";
}

namespace {

// The part of a screenshot given in canvas units, as luminance, and where it lies.
struct Part {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    std::vector<std::uint8_t> lum;
    std::uint8_t at(int x, int y) const { return lum[static_cast<std::size_t>(y) * width + x]; }
};

Part partOf(cairo_surface_t* surface, double x, double y, double w, double h) {
    Part part;
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    const double sx = width / 320.0, sy = height / 580.0;
    // The start is clamped first, then the size to what is left, so the copy loop stays inside the
    // picture. On one 720 wide, x 330 gives 742, clamped to 720, and a width of 0: an empty part.
    part.x0 = std::clamp(static_cast<int>(x * sx), 0, width);
    part.y0 = std::clamp(static_cast<int>(y * sy), 0, height);
    part.width = std::clamp(static_cast<int>(w * sx), 0, width - part.x0);
    part.height = std::clamp(static_cast<int>(h * sy), 0, height - part.y0);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    part.lum.resize(static_cast<std::size_t>(part.width) * part.height);
    for (int row = 0; row < part.height; ++row)
        for (int col = 0; col < part.width; ++col) {
            // Cairo keeps a pixel as a native-endian 32-bit word; read whole, its colours sit at
            // the same shifts on any machine.
            std::uint32_t p;
            std::memcpy(&p, data + (part.y0 + row) * stride + (part.x0 + col) * 4, 4);
            part.lum[static_cast<std::size_t>(row) * part.width + col] = static_cast<std::uint8_t>(
                (((p >> 16) & 0xff) * 299 + ((p >> 8) & 0xff) * 587 + (p & 0xff) * 114) / 1000);
        }
    return part;
}

}  // namespace

std::string Screenshot::readWithZbar(const std::string& kind, double x, double y, double w, double h) const {
    if (!ok()) return "<nothing read>";
    Part part = partOf(surface_, x, y, w, h);
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    // Every kind is switched off before the wanted one is switched on; the other order would
    // switch that one off again. Any `kind` but "qr" selects Code 39.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, kind == "qr" ? zbar::ZBAR_QRCODE : zbar::ZBAR_CODE39,
                                        zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, static_cast<unsigned>(part.width), static_cast<unsigned>(part.height));
    // zbar keeps this pointer and, with no cleanup handler, leaves the memory to `part`, which has
    // to outlive the image.
    zbar::zbar_image_set_data(image, part.lum.data(), part.lum.size(), nullptr);
    std::string text = "<nothing read>";
    if (zbar::zbar_scan_image(scanner, image) > 0) {
        const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image);
        // The symbol belongs to the image, so its text is copied before the image is destroyed.
        // Only the first symbol is returned.
        text.assign(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
    }
    zbar::zbar_image_destroy(image);
    zbar::zbar_image_scanner_destroy(scanner);
    return text;
}

int Screenshot::qrQuietModules(double x, double y, double w, double h, int modules) const {
    if (!ok()) return -1;
    const Part part = partOf(surface_, x, y, w, h);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result =
        ZXing::ReadBarcode({part.lum.data(), part.width, part.height, ZXing::ImageFormat::Lum}, hints);
    if (!result.isValid()) return -1;
    // The corners ZXing gives lie on the symbol's outer edge (to a pixel or so); from there
    // the darkest pixel's edge is found on each side.
    int left = part.width, right = 0, top = part.height, bottom = 0;
    for (const auto& corner : result.position()) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    // Both edge pixels count: from 40 to 155 is 116 pixels, which makes 4 a module for a code of
    // 29 modules.
    const double module = static_cast<double>(right - left + 1) / modules;
    // Light means well above the middle grey: no ink of the symbol, of a frame or of text.
    auto lightBetween = [&](int x0, int y0, int x1, int y1) {
        for (int yy = std::max(0, y0); yy <= std::min(part.height - 1, y1); ++yy)
            for (int xx = std::max(0, x0); xx <= std::min(part.width - 1, x1); ++xx)
                if (part.at(xx, yy) < 200) return false;
        return true;
    };
    int quiet = 0;
    for (int ring = 1; ring <= 8; ++ring) {
        // The 2 pixels added to `in` allow for a corner that is slightly off. At 4 pixels a
        // module, ring 1 looks 2 to 4 pixels out and ring 2 looks 6 to 8.
        const int out = static_cast<int>(std::ceil(ring * module)),
                  in = static_cast<int>((ring - 1) * module) + 2;
        // lightBetween cuts its rectangle to the part and would pass over pixels beyond it, so the
        // bounds are tested as well: the part must have room for the margin to be measured.
        const bool light = lightBetween(left - out, top - out, right + out, top - in) &&
                           lightBetween(left - out, bottom + in, right + out, bottom + out) &&
                           lightBetween(left - out, top - out, left - in, bottom + out) &&
                           lightBetween(right + in, top - out, right + out, bottom + out) &&
                           left - out >= 0 && top - out >= 0 && right + out < part.width &&
                           bottom + out < part.height;
        // Rings count outwards without a gap: a dark first ring gives 0, and the result never
        // exceeds 8.
        if (!light) break;
        quiet = ring;
    }
    return quiet;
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
            lum[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint8_t>((((p >> 16) & 0xff) * 3 + ((p >> 8) & 0xff) * 6 + (p & 0xff)) / 10);
        }
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    // Code 39 bands start every 30 pixels and overlap, so a barcode up to 130 pixels high lies
    // whole in at least one. Other formats take the full height in one pass.
    const int bandHeight = format == ZXing::BarcodeFormat::Code39 ? 160 : h;
    // A picture 1280 high has its last band at 1200, cut to 80 pixels; one of 60 pixels or less
    // gets no pass and yields an empty list.
    for (int top = 0; top + 60 < h; top += bandHeight == h ? h : 30) {
        const int band = std::min(bandHeight, h - top);
        for (const auto& r : ZXing::ReadBarcodes(
                 {lum.data() + static_cast<std::size_t>(top) * w, w, band, ZXing::ImageFormat::Lum}, hints)) {
            const std::string text = ZXing::TextUtfEncoding::ToUtf8(r.text());
            // Overlapping bands meet the same barcode again, so a text already found is dropped;
            // two barcodes with equal text also come out as one.
            if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
        }
    }
    return out;
}

}  // namespace e2e
