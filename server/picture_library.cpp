/*
 * Renders three families of pictures from database rows and holds them as PNG bytes under their
 * request paths, so that serving one is a map lookup with no drawing. build() runs one query per
 * family, hands each row to a draw function that paints on a canvas of its own, and stores the
 * bytes it returns; find() reads the same map. A path is therefore known only after build(), and a
 * later change in the tables shows only after the next build().
 */
#include "picture_library.h"

#include <cmath>

#include "png_canvas.h"

namespace store {

namespace {

const Rgb kWhite{1, 1, 1};

// Moves each channel the given share of the way to 1, so an amount of 0 keeps the colour and 1
// gives white: 0.6 with 0.35 becomes 0.6 + 0.4 * 0.35 = 0.74.
Rgb lighter(Rgb c, double amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount};
}

void fillGradient(PngCanvas& canvas, Rgb colour) {
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, canvas.width(), canvas.height());
    Rgb light = lighter(colour, 0.35);
    cairo_pattern_add_color_stop_rgb(grad, 0, colour.r, colour.g, colour.b);
    cairo_pattern_add_color_stop_rgb(grad, 1, light.r, light.g, light.b);
    cairo_set_source(cr, grad);
    cairo_paint(cr);
    cairo_pattern_destroy(grad);
}

// Soft circles so banners are not flat colour blocks.
void drawBubbles(PngCanvas& canvas, int seed) {
    cairo_t* cr = canvas.cr();
    for (int i = 0; i < 6; ++i) {
        // The seed is the row id, so a picture gets the same circles at each build. For id 3 and i
        // = 2 on a 620x400 canvas, x = 111 + 142 = 253, y = 159 + 58 = 217 and the radius is 400 *
        // 0.17 = 68; larger sums wrap round at the canvas edge.
        double x = std::fmod((seed * 37 + i * 71) * 1.0, canvas.width());
        double y = std::fmod((seed * 53 + i * 29) * 1.0, canvas.height());
        double r = canvas.height() * (0.12 + 0.05 * ((seed + i) % 4));
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

std::string drawListedPicture(std::string_view module, int id, const std::string& caption, Rgb colour) {
    PictureSize size = pictureSizeForModule(module);
    PngCanvas canvas(size.width, size.height);
    fillGradient(canvas, colour);
    drawBubbles(canvas, id);
    double w = size.width, h = size.height;
    if (module == "icon") {
        cairo_set_source_rgba(canvas.cr(), 1, 1, 1, 0.9);
        cairo_arc(canvas.cr(), w / 2, h * 0.38, w * 0.22, 0, 2 * M_PI);
        cairo_fill(canvas.cr());
        canvas.centredText(caption, w / 2, h * 0.8, h * 0.14, kWhite, w * 0.92);
    } else if (module == "intro") {
        canvas.centredText("VELORA", w / 2, h * 0.3, w * 0.14, kWhite, w * 0.9);
        canvas.centredText(caption, w / 2, h * 0.45, w * 0.07, kWhite, w * 0.85);
    } else {
        canvas.centredText(caption, w / 2, h / 2, h * 0.13, kWhite, w * 0.85);
    }
    return canvas.png();
}

// A stroke lies half on each side of its path, so the ring covers radii 79 to 85, inside the disc
// of 96. The corners outside the disc are not painted and stay transparent.
std::string drawStamp(long long id, const std::string& name, Rgb colour) {
    PngCanvas canvas(200, 200);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_arc(cr, 100, 100, 96, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 6);
    cairo_arc(cr, 100, 100, 82, 0, 2 * M_PI);
    cairo_stroke(cr);
    canvas.centredText(std::to_string(id), 100, 80, 56, kWhite, 170);
    canvas.centredText(name, 100, 138, 22, kWhite, 150);
    return canvas.png();
}

std::string drawPromotion(long long id, const std::string& name, Rgb colour) {
    PngCanvas canvas(200, 200);
    fillGradient(canvas, colour);
    drawBubbles(canvas, static_cast<int>(id));
    canvas.centredText("%", 100, 60, 60, kWhite, 180);
    canvas.centredText(name, 100, 140, 22, kWhite, 180);
    return canvas.png();
}

}  // namespace

PictureSize pictureSizeForModule(std::string_view module) {
    if (module == "top") return {620, 400};
    if (module == "midle") return {620, 310};
    if (module == "icon") return {160, 160};
    return {640, 1160};  // intro slides fill the screen
}

void PictureLibrary::build(Connection& conn) {
    pngs_.clear();
    {
        auto& st = conn.prepare("SELECT id, module, caption, colour FROM pictures");
        while (st.step()) {
            int id = static_cast<int>(st.integer(0));
            pngs_["/velora/app/pictures/" + std::to_string(id) + ".png"] =
                drawListedPicture(st.text(1), id, st.text(2), parseColour(st.text(3)));
        }
    }
    {
        auto& st = conn.prepare("SELECT id, name, colour FROM stamp_types");
        while (st.step())
            pngs_["/velora/app/img/" + std::to_string(st.integer(0)) + ".png"] =
                drawStamp(st.integer(0), st.text(1), parseColour(st.text(2)));
    }
    {
        // A promotion has no colour column; the join takes the colour of its stamp type, and a
        // promotion without a matching stamp type gets no picture.
        auto& st = conn.prepare(
            "SELECT p.id, p.name, t.colour FROM promotions p JOIN stamp_types t ON t.id = p.stamp_id");
        while (st.step())
            pngs_["/velora/app/promotion/" + std::to_string(st.integer(0)) + ".png"] =
                drawPromotion(st.integer(0), st.text(1), parseColour(st.text(2)));
    }
    conn.resetAll();
}

// The result points into the map, so it holds only until the next build() clears it.
const std::string* PictureLibrary::find(std::string_view path) const {
    auto it = pngs_.find(path);
    return it == pngs_.end() ? nullptr : &it->second;
}

}  // namespace store
