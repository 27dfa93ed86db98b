/*
 * Draws QR codes as PNG bytes, cuts grey pictures out of the rendered screen, and reads codes back
 * from such pictures. A grey picture holds one luminance byte per pixel with no row padding, and
 * the saving and reading functions all rely on that layout. For a reading, the same picture goes
 * to the app's decoder through a PNG on disk and to zbar straight from memory, so the two results
 * can be compared.
 */
#include "code_pictures.h"

// Must stand before the ZXing headers, which test it to choose UTF-8 std::string over wide strings
// in their interface.
#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <cairo.h>
#include <zbar.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <variant>

#include "class/myapp.h"
#include "engine/renderer.h"
#include "engine/scanner.h"

namespace velora::testing {

using namespace zbar;  // the C++ header puts the C interface in this namespace

namespace {

// Cairo hands over the PNG in several chunks, so each call appends to the string passed as the
// closure.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

GreyPicture screenPart(const eng::Renderer& renderer, eng::Rect part, int deviceWidth, int deviceHeight) {
    const double sx = deviceWidth / static_cast<double>(conW), sy = deviceHeight / static_cast<double>(conH);
    // Edges round outwards, so a pixel the box only partly covers is kept: at a scale of 1.5,
    // canvas 11 to 21 becomes 16.5 to 31.5, hence pixels 16 up to 32.
    const int x0 = std::max(0, static_cast<int>(std::floor(part.left() * sx)));
    const int y0 = std::max(0, static_cast<int>(std::floor(part.top() * sy)));
    const int x1 = std::min(deviceWidth, static_cast<int>(std::ceil(part.right() * sx)));
    const int y1 = std::min(deviceHeight, static_cast<int>(std::ceil(part.bottom() * sy)));
    // A box wholly off the screen gives a negative difference, held at 0, and the result is an
    // empty picture.
    GreyPicture picture{std::max(0, x1 - x0), std::max(0, y1 - y0), {}};
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = renderer.pixel(x0 + x, y0 + y);
            const unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // The weights add up to 1000, so white stays 255; pure red gives 255 * 299 / 1000 =
            // 76.
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] =
                static_cast<unsigned char>((r * 299 + g * 587 + b * 114) / 1000);
        }
    return picture;
}

std::string qrPicturePng(const std::string& text, int side, int margin) {
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setEncoding(ZXing::CharacterSet::UTF8).setMargin(0);
    // Size 0 by 0 yields one matrix cell per module; the light border is left to the drawing
    // below.
    const ZXing::BitMatrix modules = writer.encode(text, 0, 0);
    const int n = modules.width();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const double module = static_cast<double>(side) / (n + 2 * margin);
    // Rounding shared edges instead of widths leaves no gap or overlap between neighbours. With
    // side 200, margin 4 and 21 modules, a module is about 6.9 pixels and the first edges fall at
    // 28, 34 and 41.
    auto edge = [&](int i) { return std::round((i + margin) * module); };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (modules.get(x, y))
                cairo_rectangle(cr, edge(x), edge(y), edge(x + 1) - edge(x), edge(y + 1) - edge(y));
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendPng, &png);
    cairo_surface_destroy(surface);
    return png;
}

void savePicture(const GreyPicture& picture, const std::filesystem::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y) {
        // Rows are stepped by cairo's stride in bytes, which need not be derived from the width.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t l = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
            row[x] = (l << 16) | (l << 8) | l;
        }
    }
    // Cairo has to be told that its pixels were changed directly before it uses the surface again.
    cairo_surface_mark_dirty(surface);
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
}

namespace {

eng::ScannedCode readWithApp(const GreyPicture& picture, const std::string& kind,
                             const std::filesystem::path& folder) {
    // Named by kind alone, so a second reading of one kind in the same folder overwrites the first
    // picture.
    const auto file = folder / ("read-" + kind + ".png");
    savePicture(picture, file);
    const auto read = eng::decodeBarcodeFile(file, {kind});
    return std::holds_alternative<eng::ScannedCode>(read) ? std::get<eng::ScannedCode>(read)
                                                          : eng::ScannedCode{};
}

struct ZbarKind {
    const char* name;
    zbar_symbol_type_t type;
};
// Used in both directions: from the asked kind to a zbar decoder, and from the symbol found back
// to a name.
constexpr ZbarKind kZbarKinds[] = {{"qr", ZBAR_QRCODE},   {"code39", ZBAR_CODE39}, {"code128", ZBAR_CODE128},
                                   {"ean13", ZBAR_EAN13}, {"ean8", ZBAR_EAN8},     {"upca", ZBAR_UPCA}};

eng::ScannedCode readWithZbar(const GreyPicture& picture, const std::string& kind) {
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // ZBAR_NONE addresses every symbology, so this must come before the enabling calls; a kind
    // missing from the table leaves them all off.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (const auto& k : kZbarKinds)
        if (kind == k.name) zbar_image_scanner_set_config(scanner, k.type, ZBAR_CFG_ENABLE, 1);
    // zbar reads a UPC-A through its EAN-13 decoder, and reports it as UPC-A.
    if (kind == "upca") zbar_image_scanner_set_config(scanner, ZBAR_EAN13, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
    // Zbar does not copy the pixels, and the null handler means it won't free them; the picture
    // must outlive the image.
    zbar_image_set_data(image, picture.pixels.data(), picture.pixels.size(), nullptr);
    eng::ScannedCode code;
    if (zbar_scan_image(scanner, image) > 0) {
        const zbar_symbol_t* symbol = zbar_image_first_symbol(image);
        // Copied by length while the image, which owns the symbol, still exists. Only the first
        // symbol found counts.
        code.text.assign(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
        for (const auto& k : kZbarKinds)
            if (zbar_symbol_get_type(symbol) == k.type) code.format = k.name;
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return code;
}

}  // namespace

Readings readCodes(const GreyPicture& picture, const std::string& kind, const std::filesystem::path& folder) {
    const auto app = readWithApp(picture, kind, folder);
    const auto zbar = readWithZbar(picture, kind);
    return {app.text, zbar.text, app.format, zbar.format};
}

}  // namespace velora::testing
