// Colours of the display tree: straight (not premultiplied) RGBA, each channel 0..1.
#pragma once

#include <algorithm>
#include <cstdint>

namespace eng {

struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    static constexpr Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    // Channels given as 0..255 (alpha 0..1), as designers hand them over.
    static constexpr Color rgb255(int r, int g, int b, double a = 1) {
        return {r / 255.0, g / 255.0, b / 255.0, a};
    }
    // 0xRRGGBB.
    static constexpr Color hex(std::uint32_t rgb, double a = 1) {
        return rgb255(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                      static_cast<int>(rgb & 0xff), a);
    }
    static constexpr Color gray(double white, double a = 1) { return {white, white, white, a}; }
    static constexpr Color none() { return {0, 0, 0, 0}; }

    bool transparent() const { return a <= 0; }
    Color withAlpha(double alpha) const { return {r, g, b, std::clamp(alpha, 0.0, 1.0)}; }
    bool operator==(const Color&) const = default;
};

namespace colors {
inline constexpr Color white = Color::rgb(1, 1, 1);
inline constexpr Color black = Color::rgb(0, 0, 0);
}  // namespace colors

}  // namespace eng
