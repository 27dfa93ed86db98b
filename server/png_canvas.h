// Drawing helpers for the pictures the store web server hands out: a Cairo canvas that
// ends as PNG bytes, with Thai text laid out by Pango.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

namespace store {

struct Rgb {
    double r, g, b;
};
// "#rrggbb"; a malformed text gives dark red.
Rgb parseColour(std::string_view hex);

class PngCanvas {
public:
    PngCanvas(int width, int height);
    ~PngCanvas();
    PngCanvas(const PngCanvas&) = delete;
    PngCanvas& operator=(const PngCanvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Text centred on (cx, cy), wrapped to `maxWidth`, in a Thai face at `size` pixels.
    void centredText(std::string_view text, double cx, double cy, double size, Rgb colour, double maxWidth,
                     bool bold = true);
    std::string png() const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace store
