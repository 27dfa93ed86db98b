/*
 * Has ZXing encode a text as a matrix of modules and paints the dark ones as black rectangles on a
 * white canvas, while a separate parser turns the requested size into the side length.
 */
#include "qr_image.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "png_canvas.h"

namespace store {

namespace {
// Gives -1 for anything but one to six digits; the limit keeps the value at 999999 or less, so the
// int cannot overflow.
int parseSide(std::string_view text) {
    if (text.empty() || text.size() > 6) return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace

int qrSizeFromQuery(std::string_view size) {
    size_t x = size.find_first_of("xX");
    // Without an "x", substr() takes the whole text and the one number serves for both sides.
    // "100x250" gives 250 and "20x30" is raised to 50, but "300x" has an empty second side and
    // gives 200.
    int w = parseSide(size.substr(0, x));
    int h = x == std::string_view::npos ? w : parseSide(size.substr(x + 1));
    if (w < 0 || h < 0) return 200;
    return std::clamp(std::max(w, h), kMinQrSize, kMaxQrSize);
}

std::optional<std::string> qrPng(const std::string& text, int size) {
    ZXing::BitMatrix modules;
    try {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
        writer.setEncoding(ZXing::CharacterSet::UTF8).setMargin(0);
        modules = writer.encode(text, 0, 0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    int n = modules.width();
    if (n <= 0) return std::nullopt;
    constexpr int kQuiet = 4;
    PngCanvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // A 21-module code at size 200 has 200 / 29 = 6.9 pixels per module. The first edges round to
    // 28, 34 and 41, so widths vary between 6 and 7 but neighbours share an edge and leave no gap.
    double module = static_cast<double>(size) / (n + 2 * kQuiet);
    // Whole-pixel edges keep the modules crisp for any size.
    auto edge = [&](int i) { return std::round((i + kQuiet) * module); };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (modules.get(x, y))
                cairo_rectangle(cr, edge(x), edge(y), edge(x + 1) - edge(x), edge(y + 1) - edge(y));
    cairo_fill(cr);
    return canvas.png();
}

}  // namespace store
