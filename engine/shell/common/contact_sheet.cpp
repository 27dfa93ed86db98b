/*
 * Draws a grid of labelled thumbnails from screenshot files and saves it as one PNG. The pictures
 * are all loaded first, because the first readable one fixes the thumbnail height and with it the
 * size of the sheet; then the sheet is created, painted cell by cell and written. A picture that
 * cannot be read keeps a null place in the list, so the pictures stay in step with the entries.
 * The result is an error text, empty on success.
 */
#include "shell/contact_sheet.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>
#include <pango/pangocairo.h>

namespace shell {

namespace {
constexpr int kGap = 16;
constexpr int kLabelHeight = 40;

// One layout serves both lines: the width, centring and ellipsis set for the label still hold when
// the font and text are changed for the note.
void drawLabel(cairo_t* cr, const std::string& text, const std::string& note, double x, double y, int width) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans Bold 11");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    // The layout keeps its own copy of the description, so this one can be freed and the pointer
    // reused.
    pango_font_description_free(font);
    font = pango_font_description_from_string("Sans 8");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, note.c_str(), -1);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    cairo_move_to(cr, x, y + 19);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}
}  // namespace

std::string writeContactSheet(const std::vector<SheetEntry>& entries, const std::filesystem::path& file,
                              int columns, int thumbWidth) {
    if (entries.empty()) return "no screenshots were taken to put on a sheet";
    // Asking for 5 columns with 3 entries gives 3, so no column stays empty. The upper bound is at
    // least 1, as clamp needs, because an empty list has already returned.
    columns = std::clamp(columns, 1, static_cast<int>(entries.size()));
    // Every thumbnail gets the shape of the first readable picture (all come from one screen).
    int thumbHeight = thumbWidth * 16 / 9;
    std::vector<cairo_surface_t*> pictures;
    for (const auto& entry : entries) {
        cairo_surface_t* png = cairo_image_surface_create_from_png(entry.picture.c_str());
        if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(png);
            png = nullptr;
        } else if (std::none_of(pictures.begin(), pictures.end(), [](auto* p) { return p != nullptr; })) {
            // A 1080 x 2400 picture at a thumbnail width of 270 gives 270 * 2400 / 1080 = 600.
            thumbHeight = static_cast<int>(
                std::lround(static_cast<double>(thumbWidth) * cairo_image_surface_get_height(png) /
                            std::max(1, cairo_image_surface_get_width(png))));
        }
        pictures.push_back(png);
    }
    // Rounds up so that a part-filled last row counts: 7 entries in 3 columns give (7 + 2) / 3 =
    // 3.
    const int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
    const int cellW = thumbWidth + kGap, cellH = thumbHeight + kLabelHeight + kGap;
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * cellW + kGap, rows * cellH + kGap);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const double x = kGap + static_cast<double>(i % columns) * cellW;
        const double y = kGap + static_cast<double>(i / columns) * cellH;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, thumbWidth, thumbHeight);
        if (cairo_surface_t* png = pictures[i]) {
            // The scale follows the width alone, so a picture of a taller shape would run over its
            // label without this clip.
            cairo_clip(cr);
            cairo_translate(cr, x, y);
            const double scale = static_cast<double>(thumbWidth) / cairo_image_surface_get_width(png);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, png, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
        } else {
            cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_set_line_width(cr, 1);
        // Half a pixel out, the one-pixel line covers whole pixels just outside the thumbnail: for
        // x = 16 it is centred on 15.5 and fills 15 to 16.
        cairo_rectangle(cr, x - 0.5, y - 0.5, thumbWidth + 1, thumbHeight + 1);
        cairo_stroke(cr);
        drawLabel(cr, entries[i].label, entries[i].picture.filename().string(), x, y + thumbHeight + 4,
                  thumbWidth);
    }
    cairo_destroy(cr);
    for (auto* p : pictures)
        if (p) cairo_surface_destroy(p);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    cairo_status_t status = cairo_surface_write_to_png(sheet, file.c_str());
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS)
        return "cannot write the contact sheet " + file.string() + " (" + cairo_status_to_string(status) +
               ")";
    return {};
}

}  // namespace shell
