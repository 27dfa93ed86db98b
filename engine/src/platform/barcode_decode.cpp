// Reads codes from picture files: the picture decoder's picture (refused over the picture
// limit) becomes a grey image, which ZXing searches for the requested kinds.
#define ZX_USE_UTF8 1  // Result::text() gives UTF-8

#include <cairo.h>

#include <ZXing/ReadBarcode.h>

#include <map>
#include <memory>

#include "engine/picture_decode.h"
#include "engine/scanner.h"

namespace eng {

namespace {

// One byte per pixel with no padding between rows: pixel (x, y) is at y * width + x, the layout
// the ImageView in decodeBarcodeFile expects.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Drawn over white so transparent pixels read as paper, then the luminance of each pixel.
GreyImage greyOf(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    // RGB24 stores a pixel as a 32-bit word in native byte order with the top 8 bits unused, so
    // the loop below can take red, green and blue out by shifting.
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(flat);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo may hold back drawing; the flush makes the pixel memory current before it is read
    // directly.
    cairo_surface_flush(flat);
    GreyImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h)};
    const unsigned char* data = cairo_image_surface_get_data(flat);
    const int stride = cairo_image_surface_get_stride(flat);
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes and may be wider than the pixels of a row, so the row start is
        // found in bytes and cast afterwards.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // The weights add up to 1000, so white stays 255 and the result fits a byte. Pure red
            // gives 255 * 299 / 1000 = 76.
            image.pixels[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
        }
    }
    cairo_surface_destroy(flat);
    return image;
}

// Joins the formats of the requested names, which must match the table exactly, including case.
// Several names share a format: "isbn13" and "ean13" both search for EAN13. An empty list, or one
// with unknown names alone, searches for any format.
ZXing::BarcodeFormats formatsFor(const std::vector<std::string>& symbologies) {
    using F = ZXing::BarcodeFormat;
    static const std::map<std::string, ZXing::BarcodeFormats> names = {
        {"qr", F::QRCode},
        {"qrcode", F::QRCode},
        {"aztec", F::Aztec},
        {"codabar", F::Codabar},
        {"code39", F::Code39},
        {"code39mod43", F::Code39},
        {"code93", F::Code93},
        {"code128", F::Code128},
        {"databar", F::DataBar},
        {"databar_exp", F::DataBarExpanded},
        {"datamatrix", F::DataMatrix},
        {"ean8", F::EAN8},
        {"ean13", F::EAN13},
        {"isbn10", F::EAN13},
        {"isbn13", F::EAN13},
        {"interleaved2of5", F::ITF},
        {"i25", F::ITF},
        {"itf14", F::ITF},
        {"pdf417", F::PDF417},
        {"upca", F::UPCA},
        {"upce", F::UPCE},
        {"maxicode", F::MaxiCode},
        {"microqr", F::MicroQRCode},
    };
    ZXing::BarcodeFormats formats;
    for (const auto& name : symbologies)
        if (auto found = names.find(name); found != names.end()) formats |= found->second;
    return formats.empty() ? ZXing::BarcodeFormats(F::Any)
                           : formats;  // unknown names ("partial") add nothing
}

}  // namespace

// Gives one name per format, so it does not undo formatsFor exactly: a request for "itf14" reports
// "interleaved2of5", and "isbn10" reports "ean13". A format without a case gives an empty name.
std::string symbologyName(int zxingFormat) {
    using F = ZXing::BarcodeFormat;
    switch (static_cast<F>(zxingFormat)) {
        case F::QRCode:
            return "qr";
        case F::Aztec:
            return "aztec";
        case F::Codabar:
            return "codabar";
        case F::Code39:
            return "code39";
        case F::Code93:
            return "code93";
        case F::Code128:
            return "code128";
        case F::DataBar:
            return "databar";
        case F::DataBarExpanded:
            return "databar_exp";
        case F::DataMatrix:
            return "datamatrix";
        case F::EAN8:
            return "ean8";
        case F::EAN13:
            return "ean13";
        case F::ITF:
            return "interleaved2of5";
        case F::PDF417:
            return "pdf417";
        case F::UPCA:
            return "upca";
        case F::UPCE:
            return "upce";
        case F::MaxiCode:
            return "maxicode";
        case F::MicroQRCode:
            return "microqr";
        default:
            return "";
    }
}

// Failures come back as a ScanError: "unreadable" when the picture cannot be decoded or ZXing
// throws, "notfound" when the search ends without a valid code.
std::variant<ScannedCode, ScanError> decodeBarcodeFile(const std::filesystem::path& file,
                                                       const std::vector<std::string>& symbologies,
                                                       const PictureLimits& limits) {
    std::string error;
    cairo_surface_t* surface = decodePictureSurface(file, limits, &error);
    if (!surface)
        return ScanError{"unreadable",
                         "cannot read picture " + file.filename().string() + " (" + error + ")"};
    const GreyImage grey = greyOf(surface);
    // The grey copy is complete, so the decoded picture is released before the search, ahead of
    // the returns and exceptions below.
    cairo_surface_destroy(surface);
    ZXing::DecodeHints hints;
    hints.setFormats(formatsFor(symbologies));
    // Both options trade time for finding more codes, including ones that lie sideways in the
    // picture.
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    // The view does not own the pixels; grey has to outlive it and the search.
    const ZXing::ImageView view(grey.pixels.data(), grey.width, grey.height, ZXing::ImageFormat::Lum);
    try {
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid()) return ScanError{"notfound", "no code found"};
        return ScannedCode{result.text(), symbologyName(static_cast<int>(result.format()))};
    } catch (const std::exception& e) {
        return ScanError{"unreadable", e.what()};
    }
}

}  // namespace eng
