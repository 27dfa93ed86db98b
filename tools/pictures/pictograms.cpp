/*
 * Draws small line pictograms by name into a Cairo context, using coordinates laid out for a
 * square of about 100 units with y pointing down. A lookup table maps each name to a function that
 * builds paths and strokes or fills them, mostly through a few shared helpers for lines, circles
 * and arrowheads. The entry point finds the name, sets the pen that the drawing functions rely on,
 * runs the function and restores the context. Colour and overall scale are never set here, so the
 * caller's source and transformation decide both.
 */
#include "pictograms.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/rounded_rect_path.h"

namespace pictures {

// Only adds to the current path; the callers here follow it with their own cairo_stroke.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    eng::roundedRectPath(cr, x, y, w, h, r);
}

namespace {

// Pen width in pictogram units. It shrinks along with a drawing that is stroked inside a
// cairo_scale.
constexpr double kLine = 8;

void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// Takes a flat list x0, y0, x1, y1, ... and needs at least one pair, because the first two values
// are read unchecked. An odd value at the end is ignored. With close set, the last corner gets a
// proper join instead of two line caps meeting.
void polyline(cairo_t* cr, std::initializer_list<double> xy, bool close = false) {
    auto it = xy.begin();
    cairo_move_to(cr, it[0], it[1]);
    for (std::size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, it[i], it[i + 1]);
    if (close) cairo_close_path(cr);
    cairo_stroke(cr);
}

void circle(cairo_t* cr, double x, double y, double r, bool fill = false) {
    // cairo_arc draws a line from the current point to the start of the arc if there is one;
    // starting a new sub-path prevents that.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    // A filled circle ends exactly at r, while an outlined one reaches half the pen width further,
    // to r + 4 at the normal width.
    if (fill)
        cairo_fill(cr);
    else
        cairo_stroke(cr);
}

// Scales the coordinates rather than the context, so people of different sizes keep the same line
// width. The shoulders are the upper half of a circle: with top 14 and scale 1.1 they span y from
// 53.6 down to 82.2, below a head centred at 29.4.
void person(cairo_t* cr, double cx, double top, double scale) {
    circle(cr, cx, top + 14 * scale, 12 * scale);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, top + 62 * scale, 26 * scale, M_PI, 2 * M_PI);
    cairo_stroke(cr);
}

void card(cairo_t* cr) {
    roundRect(cr, 10, 24, 80, 52, 8);
    cairo_stroke(cr);
    line(cr, 10, 40, 90, 40);
    line(cr, 22, 62, 44, 62);
}

void lock(cairo_t* cr) {
    roundRect(cr, 22, 44, 56, 44, 6);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    // With y pointing down, the angles from pi to 2 pi run over the top, so this is an arch from
    // (33, 42) to (67, 42). The two short lines below carry its ends past the body's top edge at y
    // = 44.
    cairo_arc(cr, 50, 42, 17, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    line(cr, 33, 42, 33, 46);
    line(cr, 67, 42, 67, 46);
    circle(cr, 50, 64, 4, true);
}

// (dx, dy) should be about one unit long, since it is not normalised and its length multiplies
// size. The tip lies at (x, y) and both arms run back at 45 degrees: tip (24, 50), direction (-1,
// 0) and size 20 give arms ending at (44, 30) and (44, 70).
void arrowHead(cairo_t* cr, double x, double y, double dx, double dy, double size) {
    // An open chevron pointing along (dx, dy).
    const double px = -dy, py = dx;
    polyline(cr, {x - dx * size + px * size, y - dy * size + py * size, x, y, x - dx * size - px * size,
                  y - dy * size - py * size});
}

void stamp(cairo_t* cr) {
    roundRect(cr, 40, 12, 20, 34, 8);
    cairo_stroke(cr);
    polyline(cr, {30, 58, 40, 46, 60, 46, 70, 58}, false);
    roundRect(cr, 16, 58, 68, 14, 4);
    cairo_stroke(cr);
    line(cr, 20, 86, 80, 86);
}

// The card at four fifths of its size in the upper left, with room for a sign beside it.
void smallCard(cairo_t* cr) {
    cairo_save(cr);
    // The card is stroked inside the scale, so its lines thin to 6.4 units as well. It then covers
    // x from 8 to 72 and y from 19.2 to 60.8.
    cairo_scale(cr, 0.8, 0.8);
    card(cr);
    cairo_restore(cr);
}

// The lower rim of one coin of a stack: half a circle flattened to 0.45 of its height.
void coinEdge(cairo_t* cr, double unflattenedY) {
    cairo_new_sub_path(cr);
    // The path survives cairo_restore, but the scale does not. Stroking after the restore
    // therefore gives a flattened curve with an evenly thick line.
    cairo_save(cr);
    cairo_scale(cr, 1, 0.45);
    cairo_arc(cr, 50, unflattenedY, 34, 0, M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);
}

using Draw = std::function<void(cairo_t*)>;

// Built once, on the first call, and shared from then on. Names must be unique: std::map keeps the
// first of two equal keys in the list and silently drops the other. Each function must finish with
// a stroke or fill, so that no path is left behind in the context.
const std::map<std::string, Draw>& table() {
    static const std::map<std::string, Draw> pictograms = {
        {"home",
         [](cairo_t* cr) {
             polyline(cr, {12, 50, 50, 16, 88, 50});
             polyline(cr, {24, 42, 24, 86, 76, 86, 76, 42});
             polyline(cr, {42, 86, 42, 64, 58, 64, 58, 86});
         }},
        {"user", [](cairo_t* cr) { person(cr, 50, 14, 1.1); }},
        {"users",
         [](cairo_t* cr) {
             person(cr, 36, 22, 0.85);
             person(cr, 66, 14, 0.95);
         }},
        {"ticket",
         [](cairo_t* cr) {
             cairo_move_to(cr, 10, 28);
             cairo_line_to(cr, 90, 28);
             cairo_line_to(cr, 90, 42);
             // The negative direction takes the arc through (82, 50), cutting a notch into the
             // right edge; cairo_arc would bulge outwards instead. The left edge mirrors this
             // through (18, 50).
             cairo_arc_negative(cr, 90, 50, 8, -M_PI / 2, M_PI / 2);
             cairo_line_to(cr, 90, 72);
             cairo_line_to(cr, 10, 72);
             cairo_line_to(cr, 10, 58);
             cairo_arc_negative(cr, 10, 50, 8, M_PI / 2, -M_PI / 2);
             cairo_close_path(cr);
             cairo_stroke(cr);
             double dashes[] = {6, 6};
             cairo_set_dash(cr, dashes, 2, 0);
             line(cr, 62, 32, 62, 68);
             cairo_set_dash(cr, nullptr, 0, 0);
         }},
        {"book",
         [](cairo_t* cr) {
             polyline(cr, {50, 24, 50, 84});
             polyline(cr, {50, 24, 30, 16, 10, 20, 10, 80, 30, 76, 50,
                           84, 70, 76, 90, 80, 90, 20, 70, 16, 50, 24});
         }},
        {"shop",
         [](cairo_t* cr) {
             polyline(cr, {14, 40, 22, 16, 78, 16, 86, 40}, false);
             line(cr, 14, 40, 86, 40);
             polyline(cr, {20, 44, 20, 86, 80, 86, 80, 44});
             polyline(cr, {40, 86, 40, 62, 60, 62, 60, 86});
         }},
        {"cart",
         [](cairo_t* cr) {
             polyline(cr, {8, 18, 22, 18, 32, 64, 80, 64, 88, 30, 26, 30});
             circle(cr, 38, 80, 6, true);
             circle(cr, 74, 80, 6, true);
         }},
        {"basket",
         [](cairo_t* cr) {
             polyline(cr, {12, 40, 88, 40});
             polyline(cr, {18, 40, 28, 84, 72, 84, 82, 40});
             polyline(cr, {32, 40, 46, 14});
             polyline(cr, {68, 40, 54, 14});
             line(cr, 40, 54, 40, 72);
             line(cr, 60, 54, 60, 72);
         }},
        {"logout",
         [](cairo_t* cr) {
             polyline(cr, {56, 16, 18, 16, 18, 84, 56, 84});
             line(cr, 40, 50, 88, 50);
             arrowHead(cr, 88, 50, 1, 0, 14);
         }},
        {"login", [](cairo_t* cr) { person(cr, 50, 14, 1.1); }},
        {"menu",
         [](cairo_t* cr) {
             line(cr, 14, 26, 86, 26);
             line(cr, 14, 50, 86, 50);
             line(cr, 14, 74, 86, 74);
         }},
        {"back",
         [](cairo_t* cr) {
             line(cr, 24, 50, 78, 50);
             arrowHead(cr, 24, 50, -1, 0, 20);
         }},
        {"help",
         [](cairo_t* cr) {
             circle(cr, 50, 50, 40);
             cairo_new_sub_path(cr);
             cairo_arc(cr, 50, 38, 13, M_PI, 2.3 * M_PI);
             // Continues the arc's path without a stroke in between, so the hook and the stem join
             // as one line.
             cairo_line_to(cr, 50, 60);
             cairo_stroke(cr);
             circle(cr, 50, 74, 4.5, true);
         }},
        {"history",
         [](cairo_t* cr) {
             cairo_new_sub_path(cr);
             // Runs from -144 to 171 degrees, which leaves a gap of 45 degrees on the left.
             cairo_arc(cr, 50, 50, 36, -0.8 * M_PI, 0.95 * M_PI);
             cairo_stroke(cr);
             arrowHead(cr, 18, 30, -0.5, -0.85, 10);
             polyline(cr, {50, 28, 50, 52, 66, 62});
         }},
        {"tag",
         [](cairo_t* cr) {
             polyline(cr, {14, 14, 52, 14, 88, 50, 50, 88, 14, 52}, true);
             circle(cr, 32, 32, 6, true);
         }},
        {"lock", lock},
        {"forgot",
         [](cairo_t* cr) {
             lock(cr);
             // The thinner pen applies to the circle only; drawPictogram's cairo_restore puts the
             // old width back.
             cairo_set_line_width(cr, kLine * 0.8);
             circle(cr, 80, 22, 14);
         }},
        {"qrcode",
         [](cairo_t* cr) {
             // Only the first element names std::pair; the braced ones after it take its type. The
             // inner square is centred, as 9 + 10 + 9 = 28.
             for (auto [x, y] : {std::pair{14.0, 14.0}, {58.0, 14.0}, {14.0, 58.0}}) {
                 cairo_rectangle(cr, x, y, 28, 28);
                 cairo_stroke(cr);
                 cairo_rectangle(cr, x + 9, y + 9, 10, 10);
                 cairo_fill(cr);
             }
             for (auto [x, y] :
                  {std::pair{60.0, 60.0}, {76.0, 60.0}, {68.0, 72.0}, {60.0, 80.0}, {80.0, 80.0}}) {
                 cairo_rectangle(cr, x, y, 9, 9);
                 cairo_fill(cr);
             }
         }},
        {"transfer",
         [](cairo_t* cr) {
             line(cr, 16, 34, 82, 34);
             arrowHead(cr, 84, 34, 1, 0, 14);
             line(cr, 84, 66, 18, 66);
             arrowHead(cr, 16, 66, -1, 0, 14);
         }},
        {"stamp", stamp},
        {"stampbook",
         [](cairo_t* cr) {
             roundRect(cr, 18, 10, 64, 80, 6);
             cairo_stroke(cr);
             line(cr, 30, 10, 30, 90);
             circle(cr, 58, 40, 12);
             line(cr, 44, 68, 72, 68);
         }},
        {"exchange",
         [](cairo_t* cr) {
             cairo_save(cr);
             // A point x lands at 12 + 0.76x, so the stamp's middle at 50 stays at 50 while its
             // lower end rises to make room for the arc.
             cairo_translate(cr, 12, 0);
             cairo_scale(cr, 0.76, 0.76);
             stamp(cr);
             cairo_restore(cr);
             cairo_new_sub_path(cr);
             cairo_arc(cr, 50, 52, 44, 0.15 * M_PI, 0.85 * M_PI);
             cairo_stroke(cr);
             // The tip sits on the arc's start, at 27 degrees: 50 + 44 cos 27° is about 89 and 52
             // + 44 sin 27° about 72. The direction is the tangent there, so a change to the arc
             // needs both recomputed.
             arrowHead(cr, 89, 72, 0.45, -0.9, 10);
         }},
        {"checklist",
         [](cairo_t* cr) {
             for (int i = 0; i < 3; ++i) {
                 const double y = 22 + i * 28;
                 polyline(cr, {12, y, 18, y + 6, 28, y - 6});
                 line(cr, 40, y, 88, y);
             }
         }},
        {"check",
         [](cairo_t* cr) {
             circle(cr, 50, 50, 40);
             polyline(cr, {30, 52, 44, 66, 72, 36});
         }},
        {"card", card},
        {"cards",
         [](cairo_t* cr) {
             roundRect(cr, 22, 14, 68, 44, 7);
             cairo_stroke(cr);
             cairo_save(cr);
             // The scale applies to the card's coordinates first and the shift afterwards: its top
             // edge at 24 lands at 24 * 0.85 + 20 = 40.4, in front of the outline drawn above.
             cairo_translate(cr, -8, 20);
             cairo_scale(cr, 0.85, 0.85);
             card(cr);
             cairo_restore(cr);
         }},
        {"cardAdd",
         [](cairo_t* cr) {
             smallCard(cr);
             circle(cr, 74, 72, 18);
             line(cr, 74, 63, 74, 81);
             line(cr, 65, 72, 83, 72);
         }},
        {"cardEdit",
         [](cairo_t* cr) {
             smallCard(cr);
             polyline(cr, {56, 88, 60, 74, 84, 50, 94, 60, 70, 84}, true);
         }},
        {"cardExport",
         [](cairo_t* cr) {
             smallCard(cr);
             line(cr, 74, 90, 74, 56);
             polyline(cr, {62, 68, 74, 56, 86, 68}, false);
         }},
        {"cardImport",
         [](cairo_t* cr) {
             smallCard(cr);
             line(cr, 74, 56, 74, 90);
             polyline(cr, {62, 78, 74, 90, 86, 78}, false);
         }},
        {"cardRemove",
         [](cairo_t* cr) {
             smallCard(cr);
             circle(cr, 74, 72, 18);
             line(cr, 65, 72, 83, 72);
         }},
        {"mobile",
         [](cairo_t* cr) {
             roundRect(cr, 28, 8, 44, 84, 8);
             cairo_stroke(cr);
             line(cr, 44, 78, 56, 78);
         }},
        {"gift",
         [](cairo_t* cr) {
             cairo_rectangle(cr, 14, 36, 72, 18);
             cairo_stroke(cr);
             polyline(cr, {20, 54, 20, 88, 80, 88, 80, 54});
             line(cr, 50, 36, 50, 88);
             cairo_new_sub_path(cr);
             // Each loop of the bow leaves a gap of 54 degrees facing the middle, this one on its
             // right and the next on its left.
             cairo_arc(cr, 38, 26, 10, 0.2 * M_PI, 1.9 * M_PI);
             cairo_stroke(cr);
             cairo_new_sub_path(cr);
             cairo_arc(cr, 62, 26, 10, -0.9 * M_PI, 0.8 * M_PI);
             cairo_stroke(cr);
         }},
        {"coupon",
         [](cairo_t* cr) {
             roundRect(cr, 10, 26, 80, 48, 6);
             cairo_stroke(cr);
             line(cr, 38, 62, 62, 38);
             circle(cr, 38, 40, 5, true);
             circle(cr, 62, 60, 5, true);
         }},
        {"calendar",
         [](cairo_t* cr) {
             roundRect(cr, 14, 20, 72, 68, 6);
             cairo_stroke(cr);
             line(cr, 14, 40, 86, 40);
             line(cr, 32, 12, 32, 28);
             line(cr, 68, 12, 68, 28);
             for (int r = 0; r < 2; ++r)
                 for (int c = 0; c < 3; ++c) {
                     cairo_rectangle(cr, 27 + c * 18, 50 + r * 16, 9, 9);
                     cairo_fill(cr);
                 }
         }},
        {"coins",
         [](cairo_t* cr) {
             cairo_save(cr);
             cairo_scale(cr, 1, 0.45);
             circle(cr, 50, 60, 34);
             cairo_restore(cr);
             // The sides join the rims: x is 50 ± 34, and y runs from 60 * 0.45 = 27, the centre
             // of the top ellipse, to 160 * 0.45 = 72, that of the lowest rim. The rim at 110
             // lands at 49.5, about halfway.
             polyline(cr, {16, 27, 16, 72});
             polyline(cr, {84, 27, 84, 72});
             coinEdge(cr, 160);
             coinEdge(cr, 110);
         }},
        {"download",
         [](cairo_t* cr) {
             line(cr, 50, 12, 50, 62);
             arrowHead(cr, 50, 64, 0, 1, 18);
             polyline(cr, {14, 62, 14, 86, 86, 86, 86, 62});
         }},
    };
    return pictograms;
}

}  // namespace

// Returns false for an unknown name before touching the context, so the caller can report it with
// nothing drawn.
bool drawPictogram(cairo_t* cr, const std::string& name) {
    auto it = table().find(name);
    if (it == table().end()) return false;
    cairo_save(cr);
    cairo_set_line_width(cr, kLine);
    // Round caps reach half the pen width, 4 units, past each line's end, so the coordinates above
    // stop short of the visible edge.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // cairo_save does not cover the path, so a path the caller had pending is dropped here for
    // good; otherwise the first stroke would draw it too.
    cairo_new_path(cr);
    it->second(cr);
    cairo_restore(cr);
    return true;
}

// The names come in the map's byte order, capitals before small letters: "card", "cardAdd", ...,
// "cards".
std::vector<std::string> pictogramNames() {
    std::vector<std::string> names;
    for (const auto& [name, draw] : table()) names.push_back(name);
    return names;
}

}  // namespace pictures
