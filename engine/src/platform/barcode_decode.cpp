// Reads codes from picture files: the picture becomes a grey image (PNG through cairo,
// JPEG through libjpeg), which ZXing searches for the requested kinds.
#define ZX_USE_UTF8 1  // Result::text() gives UTF-8

#include <cairo.h>

#include <csetjmp>
#include <cstdio>

// libjpeg needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <ZXing/ReadBarcode.h>

#include <fstream>
#include <map>
#include <memory>

#include "engine/scanner.h"

namespace eng {

namespace {

// Bounds the memory of one decode: at 10,000 by 10,000 the grey image alone takes 100 million
// bytes.
constexpr int kMaxSide = 10'000;  // larger pictures are refused rather than decoded

// One byte per pixel, rows packed without padding: pixel (x, y) sits at y * width + x, the layout
// decodeBarcodeFile describes to ZXing.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

std::optional<GreyImage> loadPng(const std::filesystem::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
    // On failure cairo returns an error surface, not null, so the status tells and the surface is
    // still destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    // Draw over white so transparent pixels read as paper, then take the luminance.
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    // RGB24 keeps each pixel in a 32-bit word with the top byte unused, which is why the loop
    // below reads whole words and shifts out red, green and blue.
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(flat);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Finishes pending drawing, as cairo requires before its pixel memory is read directly.
    cairo_surface_flush(flat);
    GreyImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h)};
    const unsigned char* data = cairo_image_surface_get_data(flat);
    const int stride = cairo_image_surface_get_stride(flat);
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, since cairo may pad them beyond w * 4 bytes.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // The weights add up to 1000, so the result stays within a byte: white gives 255, pure
            // red 255 * 299 / 1000 = 76.
            image.pixels[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
        }
    }
    cairo_surface_destroy(flat);
    cairo_surface_destroy(surface);
    return image;
}

// base must stay the first member: libjpeg knows only its address, and jpegFailed casts that back
// to the whole struct.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Called by libjpeg on a fatal error. It must not return to libjpeg, so it jumps to the setjmp in
// loadJpeg, which must still be on the stack.
void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);  // the default would exit()
}

// Decodes straight to grey, letting libjpeg do the colour conversion. Any fatal libjpeg error
// lands in the setjmp branch, which releases everything and gives nullopt.
std::optional<GreyImage> loadJpeg(const std::filesystem::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rbe");
    if (!in) return std::nullopt;
    // What is made after setjmp lives behind a volatile pointer, so a jump back from a
    // corrupt file can still free it.
    GreyImage* volatile image = nullptr;
    // Zeroed, so jpeg_destroy_decompress can cope even if the jump comes before
    // jpeg_create_decompress has set anything up.
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegFailed;
    // Keeps libjpeg's warnings off stderr.
    errors.base.output_message = [](j_common_ptr) {};
    // Set before the first libjpeg call that can fail. The first pass returns 0 and goes on; a
    // jump from jpegFailed comes back here with 1.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::fclose(in);
        delete image;
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    jpeg_read_header(&info, TRUE);
    // The header alone gives the size, so an oversized picture is turned away before its pixel
    // buffer is allocated.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide ||
        info.image_height > kMaxSide) {
        jpeg_destroy_decompress(&info);
        std::fclose(in);
        return std::nullopt;
    }
    info.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    image = new GreyImage;
    image->width = static_cast<int>(info.output_width);
    image->height = static_cast<int>(info.output_height);
    image->pixels.resize(static_cast<std::size_t>(image->width) * image->height);
    // Each call advances output_scanline by the rows it delivered, so the next row's address
    // follows from it. One grey byte per pixel makes a row exactly width bytes.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->pixels.data() + static_cast<std::size_t>(info.output_scanline) * image->width;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(in);
    std::unique_ptr<GreyImage> owned(image);
    return std::move(*owned);
}

// Chooses the decoder by the leading bytes, so the file's extension plays no part. Files under 8
// bytes and other picture types give nullopt.
std::optional<GreyImage> loadPicture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char magic[8] = {};
    if (!in.read(reinterpret_cast<char*>(magic), sizeof magic)) return std::nullopt;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::equal(std::begin(png), std::end(png), magic)) return loadPng(file);
    if (magic[0] == 0xff && magic[1] == 0xd8 && magic[2] == 0xff) return loadJpeg(file);
    return std::nullopt;
}

// Joins the formats of all known names. {"qr", "partial"} searches for QR codes only, while an
// empty list or {"partial"} alone searches for any format.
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

// Gives the text of a code found, or an error: "unreadable" when the picture cannot be loaded or
// ZXing throws, "notfound" when it loads but holds no valid code.
std::variant<std::string, ScanError> decodeBarcodeFile(const std::filesystem::path& file,
                                                       const std::vector<std::string>& symbologies) {
    auto picture = loadPicture(file);
    if (!picture) return ScanError{"unreadable", "cannot read picture " + file.filename().string()};
    ZXing::DecodeHints hints;
    hints.setFormats(formatsFor(symbologies));
    // Both hints trade speed for finding more: a more thorough search, and codes turned sideways.
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    // The view only points at the pixels, so picture must outlive the ReadBarcode call.
    const ZXing::ImageView view(picture->pixels.data(), picture->width, picture->height,
                                ZXing::ImageFormat::Lum);
    try {
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid()) return ScanError{"notfound", "no code found"};
        return result.text();
    } catch (const std::exception& e) {
        return ScanError{"unreadable", e.what()};
    }
}

}  // namespace eng
