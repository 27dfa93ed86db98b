// Small scenes for renderer tests: a stage at a device size, a renderer whose pictures
// come from a scratch folder, and pixel reading in canvas or device coordinates.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/color.h"
#include "engine/display.h"
#include "engine/renderer.h"
#include "engine/stage.h"

namespace rendertest {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
Rgb rgbOf(std::uint32_t argb);
// Every channel within `tolerance` of the other's.
bool near(Rgb a, Rgb b, int tolerance = 8);
std::ostream& operator<<(std::ostream& out, const Rgb& c);

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};

inline eng::Color red() { return eng::Color::rgb(1, 0, 0); }
inline eng::Color blue() { return eng::Color::rgb(0, 0, 1); }

// A filled rectangle with its top-left corner at (x, y).
eng::Rectangle* box(eng::Group& parent, double x, double y, double w, double h, eng::Color fill);

class Scene {
public:
    // A fresh scratch folder serves as every base directory; device size in pixels.
    explicit Scene(int deviceWidth = 320, int deviceHeight = 580);
    ~Scene();

    eng::Stage stage;
    std::filesystem::path folder;
    eng::Renderer renderer;

    // The pixel at a canvas point (its device pixel's centre).
    Rgb at(double canvasX, double canvasY) const;
    Rgb device(int x, int y) const { return rgbOf(renderer.pixel(x, y)); }
    // Writes a PNG picture of a solid colour (w × h pixels) into the scratch folder.
    void writePng(const std::string& name, int w, int h, eng::Color color) const;
    // Counts device pixels in a canvas box whose colour is near `color`.
    int count(const eng::Rect& canvasBox, Rgb color, int tolerance = 40) const;
};

}  // namespace rendertest
