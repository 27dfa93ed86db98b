/*
 * Paints a product card in layers: a radial background, a shadow, then the shapes chosen by the
 * kind, and returns it as PNG bytes. Each shape is built as the context's current path and then
 * used up by fillWith() or strokeWith(), which leave the path empty for the next one. Later shapes
 * cover earlier ones, so the order inside a branch decides what lies in front.
 */
#include "shop_pictures.h"

#include <cmath>

#include "engine/rounded_rect_path.h"

namespace store {

namespace {

void fillWith(cairo_t* cr, Rgb c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
    cairo_fill(cr);
}

void strokeWith(cairo_t* cr, Rgb c, double width) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

}  // namespace

std::string drawProductPicture(std::string_view kind, Rgb colour) {
    PngCanvas canvas(kProductPictureWidth, kProductPictureHeight);
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height(), cx = w / 2, cy = h / 2;
    // Each channel goes 82% of the way to white, so 0.5 becomes 0.5 + 0.5 * 0.82 = 0.91.
    const Rgb light{colour.r + (1 - colour.r) * 0.82, colour.g + (1 - colour.g) * 0.82,
                    colour.b + (1 - colour.b) * 0.82};
    const Rgb white{1, 1, 1};

    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 10, cx, cy, w * 0.7);
    cairo_pattern_add_color_stop_rgb(glow, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(glow, 1, light.r, light.g, light.b);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // A soft shadow for the product to stand on.
    cairo_save(cr);
    // Scaling a unit circle gives an ellipse with radii of 81.6 and 10.2 pixels. Cairo applies the
    // matrix while the path is built, and cairo_restore() does not touch the path, so the ellipse
    // is still there to be filled after the scale is undone.
    cairo_translate(cr, cx, h * 0.86);
    cairo_scale(cr, w * 0.3, h * 0.05);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    fillWith(cr, colour, 0.18);

    if (kind == "bag") {
        cairo_move_to(cr, cx - 58, h * 0.36);
        cairo_line_to(cr, cx + 58, h * 0.36);
        cairo_line_to(cr, cx + 66, h * 0.84);
        cairo_line_to(cr, cx - 66, h * 0.84);
        cairo_close_path(cr);
        fillWith(cr, colour);
        // Angles grow clockwise on screen because y points down, so pi to 2 * pi is the upper half
        // of the circle: the handle.
        cairo_arc(cr, cx, h * 0.36, 30, M_PI, 2 * M_PI);
        strokeWith(cr, colour, 8);
        canvas.centredText("VELORA", cx, h * 0.6, 20, white, 120);
    } else if (kind == "tumbler") {
        cairo_move_to(cr, cx - 34, h * 0.22);
        cairo_line_to(cr, cx + 34, h * 0.22);
        cairo_line_to(cr, cx + 26, h * 0.84);
        cairo_line_to(cr, cx - 26, h * 0.84);
        cairo_close_path(cr);
        fillWith(cr, colour);
        eng::roundedRectPath(cr, cx - 40, h * 0.14, 80, 22, 6);
        fillWith(cr, {0.25, 0.25, 0.28});
        cairo_rectangle(cr, cx - 30, h * 0.45, 60, 10);
        fillWith(cr, white, 0.7);
    } else if (kind == "tea") {
        eng::roundedRectPath(cr, cx - 70, h * 0.3, 80, 104, 8);
        fillWith(cr, colour);
        canvas.centredText("ชาไทย", cx - 30, h * 0.55, 18, white, 76);
        // A cup of tea: the text above leaves a current point that the arc must not join.
        cairo_new_path(cr);
        cairo_arc(cr, cx + 40, h * 0.6, 30, 0, M_PI);
        cairo_close_path(cr);
        fillWith(cr, {0.95, 0.55, 0.2});
        cairo_new_path(cr);
        cairo_arc(cr, cx + 40, h * 0.6, 30, 0, M_PI);
        cairo_close_path(cr);
        strokeWith(cr, {0.45, 0.3, 0.2}, 4);
    } else if (kind == "towel") {
        for (int i = 0; i < 3; ++i) {
            // The pile grows upwards: each towel sits 28 pixels above the last and 6 further
            // right, and being 30 high it overlaps the one below by 2.
            eng::roundedRectPath(cr, cx - 70 + i * 6, h * 0.62 - i * 28, 140, 30, 10);
            fillWith(cr, i == 1 ? white : colour);
        }
        cairo_arc(cr, cx, h * 0.34, 10, 0, 2 * M_PI);
        fillWith(cr, {0.5, 0.5, 0.55});
    } else if (kind == "headphones") {
        cairo_arc(cr, cx, h * 0.55, 52, M_PI, 2 * M_PI);
        strokeWith(cr, {0.2, 0.2, 0.24}, 12);
        for (double side : {-1.0, 1.0}) {
            // The band's arc ends 52 pixels either side of the centre; taking off 18, half the
            // cup's width, centres a cup on each end.
            eng::roundedRectPath(cr, cx + side * 52 - 18, h * 0.5, 36, 56, 14);
            fillWith(cr, colour);
        }
    } else if (kind == "watch") {
        eng::roundedRectPath(cr, cx - 18, h * 0.1, 36, h * 0.8, 8);
        fillWith(cr, {0.3, 0.22, 0.18});
        cairo_arc(cr, cx, cy, 42, 0, 2 * M_PI);
        fillWith(cr, colour);
        cairo_arc(cr, cx, cy, 33, 0, 2 * M_PI);
        fillWith(cr, white);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - 24);
        // A second move_to starts a new subpath, so the single stroke below draws both hands
        // without joining their tips.
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 17, cy + 6);
        strokeWith(cr, {0.2, 0.2, 0.2}, 4);
    } else {
        eng::roundedRectPath(cr, cx - 50, h * 0.4, 100, 76, 6);
        fillWith(cr, colour);
        cairo_rectangle(cr, cx - 8, h * 0.4, 16, 76);
        fillWith(cr, white);
    }
    return canvas.png();
}

}  // namespace store
