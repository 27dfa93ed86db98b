/*
 * Holds the scanner panel's typed text and message, and paints them with Cairo and Pango into a
 * new pixel buffer on each draw. Edits change only the stored strings, so they show up at the next
 * draw. Painting and hit testing both take their boxes from button, which keeps a click in line
 * with what is on screen.
 */
#include "scanner_panel.h"

#include <algorithm>

#include <cairo.h>
#include <pango/pangocairo.h>

namespace shell {

namespace {
const char* const kLabels[] = {"Scan code", "Decode picture", "Cancel"};

void showText(cairo_t* cr, const std::string& text, double x, double y, double size, double maxWidth,
              bool centred = false) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans");
    // Pango counts in 1/1024 pixel, so size 14 becomes 14336; the width below is converted the
    // same way.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    pango_layout_set_width(layout, static_cast<int>(maxWidth * PANGO_SCALE));
    // Cuts a long text at its front, so the end being typed stays visible.
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_START);
    if (centred) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}
}  // namespace

// The minimum of 120 keeps the widths worked out in button and draw positive: at 120 a button is
// still 29 pixels wide.
ScannerPanel::ScannerPanel(int width) : width_(std::max(width, 120)), height_(124) {}

void ScannerPanel::open(const std::string& title) {
    title_ = title;
    text_.clear();
    message_.clear();
}

void ScannerPanel::type(const std::string& utf8) {
    for (char c : utf8)
        if (c != '\n' && c != '\r') text_.push_back(c);
    message_.clear();
}

// Removes one whole UTF-8 code point. For the bytes E0 B8 81, 81 and B8 are continuation bytes
// (10xxxxxx) and the loop goes on; E0 is the lead byte and ends it.
void ScannerPanel::backspace() {
    while (!text_.empty()) {
        const unsigned char last = static_cast<unsigned char>(text_.back());
        text_.pop_back();
        if ((last & 0xC0) != 0x80) break;  // stop after the first byte of the character
    }
}

ScannerPanel::Box ScannerPanel::button(int index) const {
    const int gap = 8;
    // Three buttons and four gaps share the width: at 360, (360 - 32) / 3 = 109, so they start at
    // 8, 125 and 242.
    const int w = (width_ - gap * 4) / 3;
    return {gap + index * (w + gap), 80, w, 34};
}

ScannerPanel::Action ScannerPanel::click(int x, int y) const {
    for (int i = 0; i < 3; ++i)
        if (button(i).contains(x, y)) return static_cast<Action>(i + 1);
    return Action::None;
}

std::vector<std::uint32_t> ScannerPanel::draw() const {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_);
    // Cairo paints straight into the vector, which must therefore outlive the surface.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, width_, height_, width_ * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.13, 0.13, 0.15);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.55, 0.10, 0.12);
    cairo_rectangle(cr, 0, 0, width_, 3);
    cairo_fill(cr);

    cairo_set_source_rgb(cr, 1, 1, 1);
    showText(cr, title_.empty() ? "Scanner" : "Scanner: " + title_, 8, 8, 14, width_ - 16);

    const double boxY = 32, boxH = 28;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 8, boxY, width_ - 16, boxH);
    cairo_fill(cr);
    if (text_.empty()) {
        cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
        showText(cr, "type or paste a code, or a picture's path (or drop a picture here)", 14, boxY + 6, 12,
                 width_ - 28);
    } else {
        cairo_set_source_rgb(cr, 0, 0, 0);
        showText(cr, text_ + "\u258f", 14, boxY + 5, 14, width_ - 28);
    }
    if (!message_.empty()) {
        cairo_set_source_rgb(cr, 1, 0.75, 0.3);
        showText(cr, message_, 8, boxY + boxH + 2, 11, width_ - 16);
    }
    for (int i = 0; i < 3; ++i) {
        const Box b = button(i);
        if (i == 2)
            cairo_set_source_rgb(cr, 0.35, 0.35, 0.38);
        else
            cairo_set_source_rgb(cr, 0.55, 0.10, 0.12);
        cairo_rectangle(cr, b.x, b.y, b.w, b.h);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        showText(cr, kLabels[i], b.x, b.y + 9, 13, b.w, true);
    }
    cairo_destroy(cr);
    // Completes any pending drawing before the pixels are handed out.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return pixels;
}

}  // namespace shell
