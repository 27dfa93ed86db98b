// Code 39 barcodes: the barcode font of the app is drawn by this module, so every barcode
// on screen is a real symbol that reads back as exactly its text, on any Code 39 reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/symbol.h"

namespace eng::code39 {

// Width of a wide element in narrow modules (the symbology allows 2 to 3).
inline constexpr int kWide = 3;
// Modules of one symbol character (3 wide + 6 narrow elements) and the gap after it.
inline constexpr int kCharModules = 3 * kWide + 6;
inline constexpr int kGapModules = 1;
// The light margin a reader needs at each end, in narrow modules.
inline constexpr int kQuietModules = 10;

// Whether Code 39 carries `text` as it stands: one or more of "0-9 A-Z space - . $ / + %".
// Anything else (a lower-case letter, a Thai letter, an emoji, the start/stop mark "*")
// would read as something else, or as nothing, so it gets no bars at all.
bool carries(std::string_view text);

// The value a barcode text stands for: the text drawn "in the barcode font" may carry the
// font's "*" start and stop marks around it ("*12345*"); they are the symbol's own, not
// part of the value.
std::string_view valueOf(std::string_view text);

// Bar and gap widths in narrow modules of the symbol for `text` (its value framed by the
// start and stop characters), alternating bar, gap, bar, ..., ending with a bar. Empty
// when Code 39 does not carry the value.
struct Pattern {
    std::vector<std::uint8_t> widths;
    int modules = 0;  // sum of widths
};
Pattern encode(std::string_view text);

// The symbol of `text` for the painter (with its quiet zone), or nothing when Code 39
// does not carry its value.
std::optional<Symbol> symbol(std::string_view text);

// Geometry of barcode text drawn "in the barcode font" at a font size, in the same units
// as the size: the symbol is as tall as the bars, its width (quiet zone included) follows
// the module count.
double moduleWidth(double fontSize);
double barHeight(double fontSize);
double textWidth(std::string_view text, double fontSize);

}  // namespace eng::code39
