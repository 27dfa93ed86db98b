// Reads the module grid of a QR code picture and checks it against its text: the grid is
// found from the symbol's own marks (the corner finders and the timing row between them),
// sampled at the module centres, and the sampled grid is read back with ZXing.
#define ZX_USE_UTF8 1  // Result::text() gives UTF-8

#include "engine/qr_picture.h"

#include <cairo.h>

#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <vector>

#include "engine/picture_decode.h"
#include "grey_picture.h"

namespace eng {

namespace {

constexpr int kMaxModules = 177;  // version 40

struct Ink {
    int width = 0, height = 0;
    std::vector<std::uint8_t> dark;  // 1 where the picture is dark
    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y) * width + x] != 0; }
};

std::optional<Ink> loadInk(const std::filesystem::path& file) {
    // The picture's size is checked from its header before it is decoded.
    cairo_surface_t* picture = decodePictureSurface(file, kDefaultPictureLimits);
    if (!picture) return std::nullopt;
    const platform_detail::GreyImage grey = platform_detail::greyOf(picture);
    cairo_surface_destroy(picture);
    Ink ink{grey.width, grey.height, std::vector<std::uint8_t>(grey.pixels.size())};
    for (std::size_t i = 0; i < grey.pixels.size(); ++i) ink.dark[i] = grey.pixels[i] < 128 ? 1 : 0;
    return ink;
}

// The modules of an upright symbol found in the ink, or nothing.
std::optional<Symbol> sampleGrid(const Ink& ink) {
    int left = ink.width, right = -1, top = ink.height, bottom = -1;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (ink.at(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return std::nullopt;
    const double side = right - left + 1, tall = bottom - top + 1;
    if (std::abs(side - tall) > side * 0.05) return std::nullopt;

    // The top-left finder's top edge is a dark run seven modules long.
    int run = 0;
    while (left + run <= right && ink.at(left + run, top)) ++run;
    const double roughModule = run / 7.0;
    if (roughModule < 1) return std::nullopt;
    // Row 6 holds the finders' bottom edges and, between them, the timing pattern: one dark
    // module on every even column from 8 to n - 9.
    const int timingY = top + static_cast<int>(6.5 * roughModule);
    if (timingY > bottom) return std::nullopt;
    int x = left;
    while (x <= right && ink.at(x, timingY)) ++x;  // the left finder
    int darkRuns = 0;
    bool inDark = false;
    const int finderStart = right - static_cast<int>(6.5 * roughModule);
    for (; x < finderStart; ++x) {
        const bool d = ink.at(x, timingY);
        if (d && !inDark) ++darkRuns;
        inDark = d;
    }
    // The right finder's run was counted once if it started before finderStart.
    if (inDark) --darkRuns;
    const int modules = 2 * darkRuns + 15;
    if (modules < 21 || modules > kMaxModules || (modules - 17) % 4 != 0) return std::nullopt;

    Symbol symbol;
    symbol.columns = symbol.rows = modules;
    symbol.quietModules = kQrQuietModules;
    symbol.dark.resize(static_cast<std::size_t>(modules) * modules);
    const double module = side / modules, moduleDown = tall / modules;
    for (int row = 0; row < modules; ++row)
        for (int column = 0; column < modules; ++column) {
            const int px = left + static_cast<int>((column + 0.5) * module);
            const int py = top + static_cast<int>((row + 0.5) * moduleDown);
            symbol.dark[static_cast<std::size_t>(row) * modules + column] = ink.at(px, py) ? 1 : 0;
        }
    return symbol;
}

// What ZXing reads on the symbol drawn clean, three pixels a module, with its quiet zone.
std::optional<std::string> readBack(const Symbol& symbol) {
    constexpr int kPixels = 3;
    const int span = symbol.spanRows() * kPixels;
    std::vector<std::uint8_t> lum(static_cast<std::size_t>(span) * span, 255);
    for (int row = 0; row < symbol.rows; ++row)
        for (int column = 0; column < symbol.columns; ++column) {
            if (!symbol.darkAt(column, row)) continue;
            for (int dy = 0; dy < kPixels; ++dy)
                for (int dx = 0; dx < kPixels; ++dx) {
                    const int px = (column + symbol.quietModules) * kPixels + dx;
                    const int py = (row + symbol.quietModules) * kPixels + dy;
                    lum[static_cast<std::size_t>(py) * span + px] = 0;
                }
        }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    try {
        const ZXing::Result result =
            ZXing::ReadBarcode({lum.data(), span, span, ZXing::ImageFormat::Lum}, hints);
        if (!result.isValid()) return std::nullopt;
        return result.text();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<Symbol> qrSymbolFromPicture(const std::filesystem::path& file, std::string_view text) {
    const auto ink = loadInk(file);
    if (!ink) return std::nullopt;
    auto symbol = sampleGrid(*ink);
    if (!symbol) return std::nullopt;
    const auto read = readBack(*symbol);
    if (!read || *read != text) return std::nullopt;
    return symbol;
}

}  // namespace eng
