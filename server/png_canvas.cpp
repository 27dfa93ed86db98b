/*
 * Turns drawing calls into PNG bytes. A canvas owns one Cairo surface and the context that draws
 * on it; callers paint through cr() or centredText(), and png() encodes what has been painted so
 * far. The surface starts fully transparent, so pixels left unpainted are transparent in the PNG
 * too.
 */
#include "png_canvas.h"

#include <pango/pangocairo.h>

namespace store {

Rgb parseColour(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() != 7 || hex[0] != '#') return {0.63, 0.06, 0.12};
    double parts[3];
    for (int i = 0; i < 3; ++i) {
        int hi = nibble(hex[1 + 2 * i]), lo = nibble(hex[2 + 2 * i]);
        if (hi < 0 || lo < 0) return {0.63, 0.06, 0.12};
        // Two hex digits make a byte, scaled to Cairo's range of 0 to 1: "a0" is 10 * 16 + 0 =
        // 160, which gives about 0.627.
        parts[i] = (hi * 16 + lo) / 255.0;
    }
    return {parts[0], parts[1], parts[2]};
}

// Members are initialised in the order of their declaration, so surface_ must stay declared before
// cr_, which is created from it.
PngCanvas::PngCanvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

PngCanvas::~PngCanvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void PngCanvas::centredText(std::string_view text, double cx, double cy, double size, Rgb colour,
                            double maxWidth, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr_);
    PangoFontDescription* font = pango_font_description_from_string(bold ? "Loma Bold" : "Loma");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, static_cast<int>(maxWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    cairo_save(cr_);
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    // The layout is maxWidth wide and Pango centres each line inside it, so its left edge sits
    // half of maxWidth left of cx. Only the height depends on the measured text.
    cairo_move_to(cr_, cx - maxWidth / 2, cy - h / 2.0);
    pango_cairo_show_layout(cr_, layout);
    cairo_restore(cr_);
    pango_font_description_free(font);
    g_object_unref(layout);
}

std::string PngCanvas::png() const {
    std::string out;
    cairo_surface_flush(surface_);
    cairo_surface_write_to_png_stream(
        surface_,
        [](void* closure, const unsigned char* data, unsigned int length) -> cairo_status_t {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    return out;
}

}  // namespace store
