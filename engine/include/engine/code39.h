// Code 39 (full ASCII) barcodes: the barcode font of the app is drawn by this module, so
// every barcode on screen is a real, readable symbol. A pure encoder plus a Cairo painter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <cairo.h>

namespace eng::code39 {

// Width of a wide element in narrow modules (the symbology allows 2 to 3).
inline constexpr int kWide = 3;
// Modules of one symbol character (3 wide + 6 narrow elements) and the gap after it.
inline constexpr int kCharModules = 3 * kWide + 6;
inline constexpr int kGapModules = 1;

// Maps text to the native symbol characters: "0-9 A-Z - . space *" stand for themselves,
// every other ASCII character becomes its two-character full-ASCII code ("a" -> "+A",
// "/" -> "/O", "$" -> "/D"). "*" is the start/stop symbol and is kept only where the text
// holds it. Bytes outside ASCII (a Thai letter) have no code and are left out.
std::string toSymbols(std::string_view text);

// Bar and gap widths in narrow modules, alternating bar, gap, bar, ..., ending with a bar
// (the narrow gaps between characters included). Empty when nothing is drawable.
struct Pattern {
    std::vector<std::uint8_t> widths;
    int modules = 0;  // sum of widths
};
Pattern encode(std::string_view text);

// Geometry of barcode text drawn "in the barcode font" at a font size, in the same units
// as the size: the symbol is as tall as the bars, its width follows the module count.
double moduleWidth(double fontSize);
double barHeight(double fontSize);
double textWidth(std::string_view text, double fontSize);

// Paints the bars of `text` with the current source, the top-left corner at (x, y), in
// user units. When the current transform keeps bars axis-aligned, the module is snapped to
// whole device pixels (at least one) and the symbol is centred in its nominal width, so
// narrow and wide bars keep their ratio and edges stay sharp. The quiet zone around the
// symbol is the caller's background.
void draw(cairo_t* cr, std::string_view text, double x, double y, double fontSize);

}  // namespace eng::code39
