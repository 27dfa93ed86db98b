// Code 39 full-ASCII encoder and painter.
#include "engine/code39.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng::code39 {
namespace {

constexpr std::string_view kNative = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";

// Nine elements per symbol character (bar, gap, bar, ... bar), most significant bit first;
// a set bit is a wide element.
constexpr std::array<std::uint16_t, 44> kElements = {
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064,  // 0-9
    0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C,  // A-J
    0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016,  // K-T
    0x181, 0x0C1, 0x1C0, 0x091, 0x190, 0x0D0, 0x085, 0x184, 0x0C4, 0x0A8,  // U-Z - . space $
    0x0A2, 0x08A, 0x02A, 0x094,                                            // / + % *
};

// The full-ASCII code of one character (a native character maps to itself).
std::string fullAscii(unsigned char c) {
    auto two = [](char shift, char letter) { return std::string{shift, letter}; };
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == ' ' || c == '*')
        return std::string(1, static_cast<char>(c));
    if (c == 0) return two('%', 'U');
    if (c <= 26) return two('$', static_cast<char>('A' + c - 1));
    if (c <= 31) return two('%', static_cast<char>('A' + c - 27));
    if (c >= '!' && c <= ',') return two('/', static_cast<char>('A' + c - '!'));
    if (c == '/') return two('/', 'O');
    if (c == ':') return two('/', 'Z');
    if (c >= ';' && c <= '?') return two('%', static_cast<char>('F' + c - ';'));
    if (c == '@') return two('%', 'V');
    if (c >= '[' && c <= '_') return two('%', static_cast<char>('K' + c - '['));
    if (c == '`') return two('%', 'W');
    if (c >= 'a' && c <= 'z') return two('+', static_cast<char>('A' + c - 'a'));
    if (c >= '{' && c <= 127) return two('%', static_cast<char>('P' + c - '{'));
    return {};
}

}  // namespace

std::string toSymbols(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 128) continue;
        out += fullAscii(c);
    }
    return out;
}

Pattern encode(std::string_view text) {
    Pattern pattern;
    for (char symbol : toSymbols(text)) {
        auto index = kNative.find(symbol);
        if (index == std::string_view::npos) continue;
        if (!pattern.widths.empty()) pattern.widths.push_back(kGapModules);
        std::uint16_t bits = kElements[index];
        for (int i = 8; i >= 0; --i) pattern.widths.push_back(((bits >> i) & 1) ? kWide : 1);
    }
    for (auto w : pattern.widths) pattern.modules += w;
    return pattern;
}

double moduleWidth(double fontSize) { return fontSize / 40.0; }
double barHeight(double fontSize) { return fontSize * 0.8; }

double textWidth(std::string_view text, double fontSize) {
    return encode(text).modules * moduleWidth(fontSize);
}

void draw(cairo_t* cr, std::string_view text, double x, double y, double fontSize) {
    Pattern pattern = encode(text);
    if (pattern.modules == 0 || fontSize <= 0) return;
    double module = moduleWidth(fontSize);
    double height = barHeight(fontSize);
    double start = x;

    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Rotations by a multiple of 90 degrees leave tiny rounding residues in the matrix.
    double magnitude = std::fabs(m.xx) + std::fabs(m.yx) + std::fabs(m.xy) + std::fabs(m.yy);
    auto zero = [&](double v) { return std::fabs(v) < 1e-9 * magnitude; };
    bool straight = zero(m.xy) && zero(m.yx);
    bool quarterTurn = zero(m.xx) && zero(m.yy);
    bool snap = magnitude > 0 && (straight || quarterTurn);
    if (snap) {
        // A whole number of device pixels per module keeps bars and gaps of one kind the same
        // width (rounding each edge instead makes every bar a pixel thinner than its gap,
        // which decoders reject). The module rounds up only from three quarters of a pixel, so
        // a symbol grows by at most an eighth (it rather shrinks than spills over its
        // neighbours); it stays centred on its nominal box.
        double along = straight ? std::fabs(m.xx) : std::fabs(m.yx);
        double pixels = module * along;
        double snapped = std::max(1.0, std::floor(pixels + 0.25)) / along;
        start = x + pattern.modules * (module - snapped) / 2;
        module = snapped;
        double dx = start, dy = y;
        cairo_user_to_device(cr, &dx, &dy);
        if (straight)
            dx = std::round(dx);
        else
            dy = std::round(dy);
        cairo_device_to_user(cr, &dx, &dy);
        start = dx;
    }

    double pos = start;
    bool bar = true;
    for (auto w : pattern.widths) {
        if (bar) cairo_rectangle(cr, pos, y, w * module, height);
        pos += w * module;
        bar = !bar;
    }
    cairo_fill(cr);
}

}  // namespace eng::code39
