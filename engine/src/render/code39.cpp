// Code 39 encoder: native characters only, framed by the start and stop character.
#include "engine/code39.h"

#include <array>

namespace eng::code39 {
namespace {

// A character's position here is its index into kElements, so both must keep the same order. The
// star must stay last, since kStartStop is taken from the length.
constexpr std::string_view kNative = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
constexpr std::size_t kStartStop = kNative.size() - 1;

// Nine elements per symbol character (bar, gap, bar, ... bar), most significant bit first;
// a set bit is a wide element.
constexpr std::array<std::uint16_t, 44> kElements = {
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064,  // 0-9
    0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C,  // A-J
    0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016,  // K-T
    0x181, 0x0C1, 0x1C0, 0x091, 0x190, 0x0D0, 0x085, 0x184, 0x0C4, 0x0A8,  // U-Z - . space $
    0x0A2, 0x08A, 0x02A, 0x094,                                            // / + % *
};

void appendCharacter(Pattern& pattern, std::size_t index) {
    // A character begins and ends with a bar, so the gap between two characters keeps bars and
    // gaps alternating, which symbol relies on.
    if (!pattern.widths.empty()) pattern.widths.push_back(kGapModules);
    const std::uint16_t bits = kElements[index];
    // For "0", 0x034 is 000110100 in nine bits, so the fourth, fifth and seventh elements are
    // wide.
    for (int i = 8; i >= 0; --i) pattern.widths.push_back(((bits >> i) & 1) ? kWide : 1);
}

}  // namespace

bool carries(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        const auto index = kNative.find(c);
        // The star is reserved for the frame and refused inside a text; lower case is refused
        // because it is not in kNative.
        if (index == std::string_view::npos || index == kStartStop) return false;
    }
    return true;
}

// Takes off one pair of framing stars, so "*A1*" and "A1" encode alike. A lone "*" is left as it
// is, and "**" becomes empty, which carries refuses. The view returned points into the caller's
// text.
std::string_view valueOf(std::string_view text) {
    if (text.size() >= 2 && text.front() == '*' && text.back() == '*') return text.substr(1, text.size() - 2);
    return text;
}

Pattern encode(std::string_view text) {
    Pattern pattern;
    const std::string_view value = valueOf(text);
    // The empty pattern stands for refusal; the check also ensures that find below yields a valid
    // index.
    if (!carries(value)) return pattern;
    appendCharacter(pattern, kStartStop);
    for (char c : value) appendCharacter(pattern, kNative.find(c));
    appendCharacter(pattern, kStartStop);
    for (auto w : pattern.widths) pattern.modules += w;
    return pattern;
}

std::optional<Symbol> symbol(std::string_view text) {
    const Pattern pattern = encode(text);
    if (pattern.modules == 0) return std::nullopt;
    Symbol s;
    s.columns = pattern.modules;
    s.rows = 1;
    s.quietModules = kQuietModules;
    s.dark.reserve(static_cast<std::size_t>(pattern.modules));
    bool bar = true;
    for (auto w : pattern.widths) {
        // Each width becomes that many equal modules, starting with a bar: widths 1, 1, 3 would
        // give 1 0 1 1 1.
        s.dark.insert(s.dark.end(), w, bar ? 1 : 0);
        bar = !bar;
    }
    return s;
}

double moduleWidth(double fontSize) { return fontSize / 40.0; }
double barHeight(double fontSize) { return fontSize * 0.8; }

double textWidth(std::string_view text, double fontSize) {
    const int modules = encode(text).modules;
    // Counts the quiet zone on both sides; a text that cannot be encoded has width 0.
    return modules == 0 ? 0 : (modules + 2 * kQuietModules) * moduleWidth(fontSize);
}

}  // namespace eng::code39
