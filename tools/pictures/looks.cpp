/*
 * Turns one table entry into a drawing. drawLook finds the painter for the entry's look in a fixed
 * map and runs it on the caller's Cairo context. A painter that takes arguments checks their count
 * before reading them, then lays down its ground, and puts patterns, pictograms or text on top.
 * The Cairo context is the state they share: pictogram() and label() draw with whatever source is
 * current, so a painter sets its colour just before calling them. A failure comes back as false
 * with a message in the error string, possibly after part of the picture is already drawn.
 */
#include "looks.h"

#include <cmath>
#include <functional>
#include <map>
#include <random>

#include <pango/pangocairo.h>

#include "engine/fonts.h"
#include "pictograms.h"

namespace pictures {
namespace {

// Channels run from 0 to 1, as Cairo takes them, not from 0 to 255.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

// The store's dark red.
constexpr Rgb kStoreRed{158 / 255.0, 29 / 255.0, 34 / 255.0};

// Takes six characters without a leading '#', which the table reader would cut off as the start of
// a comment. "9e1d22" gives 158, 29 and 34 over 255, the same as kStoreRed. On failure *out keeps
// its old value.
bool parseColor(const std::string& hex, Rgb* out) {
    if (hex.size() != 6) return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    // strtoul stops at the first character it can't use, so anything but the terminator here means
    // part of the text was not a number.
    if (*end) return false;
    *out = {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
    return true;
}

// Linear per channel: t = 0 gives a and t = 1 gives b. Mixing kStoreRed with white at 0.25 lifts
// its red from about 0.62 to 0.71. Values of t from 0 to 1 keep the result between the two
// colours.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
const Rgb kWhite{1, 1, 1};
const Rgb kBlack{0, 0, 0};

void source(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Leaves the gradient set as the current source, so whatever is drawn next needs a source of its
// own.
void verticalGradient(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // The context holds its own reference to the pattern since cairo_set_source, so this only
    // gives up ours. Without it each gradient would leak.
    cairo_pattern_destroy(p);
}

// A pictogram fitted into a square of side `side` centred on (cx, cy).
bool pictogram(cairo_t* cr, const std::string& name, double cx, double cy, double side) {
    // Pictograms are drawn in a box of 100 by 100 units, so the origin moves to the square's
    // corner and one unit becomes side / 100. With cx = 100 and side = 50 the box starts at 75 and
    // is scaled by 0.5, which also halves the line width. The source colour comes from the caller,
    // and an unknown name draws nothing.
    cairo_save(cr);
    cairo_translate(cr, cx - side / 2, cy - side / 2);
    cairo_scale(cr, side / 100, side / 100);
    const bool ok = drawPictogram(cr, name);
    cairo_restore(cr);
    return ok;
}

// A light repeating pattern over the whole picture.
bool pattern(cairo_t* cr, const std::string& kind, double w, double h, double alpha) {
    // Saved because the translucent white and the line width below must not reach what the caller
    // draws next. Both ways out of the function restore it.
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_set_line_width(cr, std::max(w, h) / 90);
    // Spacing follows the longer side, so a pattern keeps its proportions at any size: a picture
    // 1200 wide and 600 high gets steps of 100. The branches collect all their shapes in one path
    // and paint it once, because translucent white painted shape by shape would be brighter where
    // shapes overlap.
    const double step = std::max(w, h) / 12;
    if (kind == "stripes") {
        // Each line moves right by h while it falls by h, so it slants at 45 degrees. Starting at
        // x = -h makes the first line end in the bottom left corner, and without that lead the
        // lower left triangle would stay bare.
        for (double x = -h; x < w + h; x += step) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x + h, h);
        }
        cairo_stroke(cr);
    } else if (kind == "dots") {
        // Rows sit at half steps, so y / step is about 0.5, 1.5, 2.5 and truncates cleanly to 0,
        // 1, 2. The odd rows then start half a step further right, which staggers the dots.
        for (double y = step / 2; y < h; y += step)
            for (double x = step / 2 + (int(y / step) % 2) * step / 2; x < w; x += step) {
                // cairo_arc draws a line from the current point to the start of the arc. A new
                // sub-path drops that point, so the dots are not joined to each other.
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, step / 7, 0, 2 * M_PI);
            }
        cairo_fill(cr);
    } else if (kind == "waves") {
        // One wave more than fits is drawn below the bottom edge, so that its crests fill the last
        // strip.
        for (double y = step; y < h + step; y += step) {
            cairo_move_to(cr, 0, y);
            // The curve is a chain of short lines, one for every 2 units. A full period is two
            // steps long and the swing is a quarter step: with a step of 100, that is a period of
            // 200 and 25 units up and down.
            for (double x = 0; x <= w; x += 2) cairo_line_to(cr, x, y + std::sin(x / step * M_PI) * step / 4);
        }
        cairo_stroke(cr);
    } else if (kind == "chevrons") {
        for (double y = 0; y < h + step; y += step) {
            cairo_move_to(cr, 0, y);
            for (double x = 0; x <= w; x += step)
                cairo_line_to(cr, x + step / 2, y + ((int(x / step) % 2) ? -1 : 1) * step / 3);
        }
        cairo_stroke(cr);
    } else if (kind == "circles") {
        // The centre lies near the top right, so the farthest corner is the bottom left, at most
        // about 1.17 times the longer side away. Radii up to 1.5 times that side therefore leave
        // no corner without rings.
        for (double r = step; r < std::max(w, h) * 1.5; r += step) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, w * 0.85, h * 0.2, r, 0, 2 * M_PI);
        }
        cairo_stroke(cr);
    } else if (kind == "grid") {
        for (double x = step; x < w; x += step) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, h);
        }
        for (double y = step; y < h; y += step) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
        }
        cairo_stroke(cr);
    } else if (kind == "diamonds") {
        // Rows and columns run past the right and bottom edges, so the diamonds there are cut by
        // the canvas instead of leaving a bare strip.
        for (double y = 0; y < h + step; y += step)
            for (double x = (int(y / step) % 2) * step / 2; x < w + step; x += step) {
                cairo_move_to(cr, x, y - step / 3);
                cairo_line_to(cr, x + step / 4, y);
                cairo_line_to(cr, x, y + step / 3);
                cairo_line_to(cr, x - step / 4, y);
                cairo_close_path(cr);
            }
        cairo_fill(cr);
    } else if (kind == "stars") {
        // The fixed seed gives the same scatter on each run with the same standard library, so
        // rebuilding does not change the picture.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> u(0, 1);
        for (int i = 0; i < 26; ++i) {
            // Three numbers are drawn per star, in the order x, y, size. Changing that order or
            // adding a draw moves the stars that follow. The outer radius lies between 0.15 and
            // 0.45 of a step.
            const double x = u(random) * w, y = u(random) * h, r = step * (0.15 + 0.3 * u(random));
            for (int k = 0; k < 10; ++k) {
                // Ten points 36 degrees apart, alternating between the outer radius and 0.45 of
                // it, make a five-pointed star. Taking off a quarter turn puts the first point
                // straight up, since y grows downwards.
                const double a = k * M_PI / 5 - M_PI / 2, rr = (k % 2) ? r * 0.45 : r;
                (k ? cairo_line_to : cairo_move_to)(cr, x + rr * std::cos(a), y + rr * std::sin(a));
            }
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    } else {
        // An unknown kind has drawn nothing by now, but the save above still has to be undone. The
        // caller words the error message.
        cairo_restore(cr);
        return false;
    }
    cairo_restore(cr);
    return true;
}

// Draws in the current source colour. x is the left edge of the layout and y its vertical middle,
// not the baseline.
void label(cairo_t* cr, const std::string& text, double size, double x, double y, double maxWidth,
           bool centre) {
    eng::TextEngine engine;
    auto layout = engine.layout({text, std::string(eng::kLightFont), size, maxWidth,
                                 centre ? eng::TextAlign::Center : eng::TextAlign::Left});
    const eng::Size s = eng::TextEngine::measure(layout.get());
    // Pango hangs a layout from its top left corner, so the measured height is halved and taken
    // off to centre the text on y.
    cairo_move_to(cr, x, y - s.height / 2);
    pango_cairo_show_layout(cr, layout.get());
}

// The store's emblem: a shopping bag in a ring (no lettering).
void emblem(cairo_t* cr, double w, double h) {
    // The sizes below are fractions of this radius, half the shorter side, so the emblem stays
    // round and centred on a canvas that is not square.
    const double r = std::min(w, h) / 2;
    const double cx = w / 2, cy = h / 2;
    // The small inner circle sits up and to the left of the centre, which places the lighter tint
    // there like a highlight and lets it darken to the plain red at the rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
    const Rgb light = mix(kStoreRed, kWhite, 0.25);
    cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kStoreRed.r, kStoreRed.g, kStoreRed.b);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r * 0.98, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    source(cr, kWhite);
    cairo_set_line_width(cr, r * 0.05);
    cairo_arc(cr, cx, cy, r * 0.84, 0, 2 * M_PI);
    cairo_stroke(cr);
    // The bag.
    const double bw = r * 0.86, bh = r * 0.74, bx = cx - bw / 2, by = cy - bh / 2 + r * 0.14;
    roundRect(cr, bx, by, bw, bh, r * 0.08);
    cairo_fill(cr);
    cairo_set_line_width(cr, r * 0.08);
    cairo_new_sub_path(cr);
    // With y pointing down, the angles from pi to 2 pi pass over the top. The handle is therefore
    // an arch whose two ends rest on the bag's upper edge at by.
    cairo_arc(cr, cx, by, bw * 0.26, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    // A stamp-like star on the bag.
    source(cr, kStoreRed);
    // Sized from the bag's height and set just below its middle. It is filled in the red of the
    // disc, so it looks cut out of the white bag.
    const double sr = bh * 0.28, sx = cx, sy = by + bh * 0.52;
    for (int k = 0; k < 10; ++k) {
        const double a = k * M_PI / 5 - M_PI / 2, rr = (k % 2) ? sr * 0.45 : sr;
        (k ? cairo_line_to : cairo_move_to)(cr, sx + rr * std::cos(a), sy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

using Look = std::function<bool(cairo_t*, const Entry&, std::string*)>;

// Checks a minimum only: extra arguments pass. It has to run before a painter reads e.args[0],
// which would be out of bounds on an empty list.
bool needArgs(const Entry& e, std::size_t n, std::string* error) {
    if (e.args.size() >= n) return true;
    *error = "look '" + e.look + "' needs " + std::to_string(n) + " argument(s)";
    return false;
}

// i counts from 0, while the message counts from 1 as a reader of the table would: i = 1 is
// reported as argument 2. A missing argument gets the same message as a malformed one.
bool colorArg(const Entry& e, std::size_t i, Rgb* out, std::string* error) {
    if (i < e.args.size() && parseColor(e.args[i], out)) return true;
    *error = "bad colour in argument " + std::to_string(i + 1);
    return false;
}

// Returns false so that painters can write "pictogram(...) || pictogramError(...)": the message is
// built only when drawing failed, and the whole expression is then false.
bool pictogramError(const std::string& name, std::string* error) {
    *error = "unknown pictogram '" + name + "'";
    return false;
}

// The map is built on the first call and shared afterwards. Its keys are the look names as written
// in the table of pictures, so renaming one breaks the lines that use it.
const std::map<std::string, Look>& looks() {
    static const std::map<std::string, Look> table = {
        // A pictogram in one colour on a clear ground.
        {"glyph",
         [](cairo_t* cr, const Entry& e, std::string* error) {
             Rgb c;
             if (!needArgs(e, 2, error) || !colorArg(e, 1, &c, error)) return false;
             source(cr, c);
             const double side = std::min(e.width, e.height) * 0.92;
             // A canvas 200 wide and 100 high counts as wide, since 200 > 160. The side is 92 and
             // the centre is at (52, 50), so the pictogram's box runs from x = 6 to 98 and the
             // right half stays clear.
             if (e.width > e.height * 1.6) {  // a wide button: the pictogram at its left
                 return pictogram(cr, e.args[0], e.height / 2 + 2, e.height / 2, side) ||
                        pictogramError(e.args[0], error);
             }
             return pictogram(cr, e.args[0], e.width / 2, e.height / 2, side) ||
                    pictogramError(e.args[0], error);
         }},
        // A white pictogram on a rounded tile of a colour.
        {"tile",
         [](cairo_t* cr, const Entry& e, std::string* error) {
             Rgb c;
             if (!needArgs(e, 2, error) || !colorArg(e, 1, &c, error)) return false;
             // A margin of 4 percent on each side. On a canvas of 100 by 100 the tile is 92 wide
             // and the pictogram's box 58, centred on both.
             const double inset = std::min(e.width, e.height) * 0.04;
             cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, e.height);
             const Rgb top = mix(c, kWhite, 0.22);
             cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
             cairo_pattern_add_color_stop_rgb(p, 1, c.r, c.g, c.b);
             roundRect(cr, inset, inset, e.width - 2 * inset, e.height - 2 * inset,
                       std::min(e.width, e.height) * 0.22);
             cairo_set_source(cr, p);
             cairo_fill(cr);
             cairo_pattern_destroy(p);
             // The gradient is still the current source here, and the pictogram would vanish into
             // the tile without this change.
             source(cr, kWhite);
             return pictogram(cr, e.args[0], e.width / 2, e.height / 2, std::min(e.width, e.height) * 0.58) ||
                    pictogramError(e.args[0], error);
         }},
        // A white pictogram on a disc of a colour.
        {"round",
         [](cairo_t* cr, const Entry& e, std::string* error) {
             Rgb c;
             if (!needArgs(e, 2, error) || !colorArg(e, 1, &c, error)) return false;
             const double r = std::min(e.width, e.height) / 2;
             source(cr, c);
             cairo_arc(cr, e.width / 2, e.height / 2, r * 0.96, 0, 2 * M_PI);
             cairo_fill(cr);
             source(cr, kWhite);
             // A box 1.1 r wide has its corners about 0.78 r from the centre, so it stays inside
             // the disc of 0.96 r.
             return pictogram(cr, e.args[0], e.width / 2, e.height / 2, r * 1.1) ||
                    pictogramError(e.args[0], error);
         }},
        // A pale rounded ground with a large pictogram (or two, joined by "+").
        {"illustration",
         [](cairo_t* cr, const Entry& e, std::string* error) {
             Rgb c;
             if (!needArgs(e, 2, error) || !colorArg(e, 1, &c, error)) return false;
             source(cr, mix(c, kWhite, 0.85));
             roundRect(cr, 0, 0, e.width, e.height, std::min(e.width, e.height) * 0.18);
             cairo_fill(cr);
             std::vector<std::string> names;
             for (std::size_t start = 0;;) {
                 auto plus = e.args[0].find('+', start);
                 // At the last name plus is npos, and the length plus - start is still far larger
                 // than the text, so substr takes everything up to the end. For "gift+coins" the
                 // two rounds give "gift" and "coins". A doubled '+' leaves an empty name, which
                 // no pictogram has.
                 names.push_back(e.args[0].substr(start, plus - start));
                 if (plus == std::string::npos) break;
                 start = plus + 1;
             }
             source(cr, c);
             // Each name gets an equal column, and the box is limited by both the height and the
             // column. Two names on 300 by 200 give min(140, 105) = 105, centred at x = 75 and x =
             // 225.
             const double side = std::min(e.height * 0.7, e.width * 0.7 / names.size());
             for (std::size_t i = 0; i < names.size(); ++i) {
                 const double cx = e.width * (i + 0.5) / names.size();
                 if (!pictogram(cr, names[i], cx, e.height / 2, side)) return pictogramError(names[i], error);
             }
             return true;
         }},
        {"logo",
         [](cairo_t* cr, const Entry& e, std::string*) {
             emblem(cr, e.width, e.height);
             return true;
         }},
        // Full-screen grounds.
        {"background",
         [](cairo_t* cr, const Entry& e, std::string* error) {
             if (!needArgs(e, 1, error)) return false;
             const std::string& style = e.args[0];
             // In each style the opaque ground goes first, because anything painted before it
             // would be covered.
             if (style == "deep") {
                 verticalGradient(cr, e.width, e.height, mix(kStoreRed, kWhite, 0.12),
                                  mix(kStoreRed, kBlack, 0.35));
                 return pattern(cr, "stripes", e.width, e.height, 0.05);
             }
             if (style == "light") {
                 verticalGradient(cr, e.width, e.height, kWhite, {0.93, 0.93, 0.94});
                 source(cr, kStoreRed, 0.9);
                 cairo_move_to(cr, 0, e.height * 0.86);
                 // The edge starts and ends at 86 percent of the height. The first control point
                 // pulls it up and the second pulls it down, giving a gentle S, and the lines
                 // below close the shape along the bottom of the canvas.
                 cairo_curve_to(cr, e.width * 0.35, e.height * 0.80, e.width * 0.65, e.height * 0.94, e.width,
                                e.height * 0.86);
                 cairo_line_to(cr, e.width, e.height);
                 cairo_line_to(cr, 0, e.height);
                 cairo_close_path(cr);
                 cairo_fill(cr);
                 return true;
             }
             if (style == "login") {
                 verticalGradient(cr, e.width, e.height, mix(kStoreRed, kBlack, 0.1),
                                  mix(kStoreRed, kBlack, 0.5));
                 return pattern(cr, "circles", e.width, e.height, 0.06);
             }
             *error = "unknown background style '" + style + "'";
             return false;
         }},
        // The login scene's name plate, laid over its ground with the emblem above or below
        // it: the store's name at the top and its line further down, on a clear ground, so
        // neither a second emblem nor an edge of its own shows.
        {"nameplate",
         [](cairo_t* cr, const Entry& e, std::string*) {
             // Positions and text sizes are written for a height of 350 and scaled by u. At a
             // height of 175, u is 0.5, so the name is set at size 23 with its middle at y = 27.5.
             const double u = e.height / 350;
             source(cr, kStoreRed);
             label(cr, "VELORA", 46 * u, 0, 55 * u, e.width, true);
             source(cr, {0.33, 0.33, 0.35});
             label(cr, "ห้างสรรพสินค้า ครบวงจร", 21 * u, 0, 250 * u, e.width, true);
             return true;
         }},
        // The side menu's edge shadow: dark at the centre line, fading outwards.
        {"shadow",
         [](cairo_t* cr, const Entry& e, std::string*) {
             cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, e.width, 0);
             cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
             // All three stops are black and only the alpha changes, from 0 to 0.45 and back to 0.
             // The ground stays transparent at both edges.
             cairo_pattern_add_color_stop_rgba(p, 0.5, 0, 0, 0, 0.45);
             cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
             cairo_set_source(cr, p);
             cairo_paint(cr);
             cairo_pattern_destroy(p);
             return true;
         }},
        {"footer",
         [](cairo_t* cr, const Entry& e, std::string*) {
             verticalGradient(cr, e.width, e.height, {0.98, 0.98, 0.98}, {0.9, 0.9, 0.91});
             source(cr, {0.75, 0.75, 0.76});
             cairo_rectangle(cr, 0, 0, e.width, 1);
             cairo_fill(cr);
             return true;
         }},
        // A luminance mask: white disc on black with a black margin.
        {"mask",
         [](cairo_t* cr, const Entry& e, std::string*) {
             source(cr, kBlack);
             cairo_paint(cr);
             source(cr, kWhite);
             // The disc stops 3 units short of the shorter side, which is what keeps the margin
             // black: on 100 by 100 its radius is 47.
             cairo_arc(cr, e.width / 2, e.height / 2, std::min(e.width, e.height) / 2 - 3, 0, 2 * M_PI);
             cairo_fill(cr);
             return true;
         }},
        {"ring",
         [](cairo_t* cr, const Entry& e, std::string*) {
             const double r = std::min(e.width, e.height) / 2;
             source(cr, {0.8, 0.8, 0.82});
             cairo_set_line_width(cr, 3.4);
             // The grey stroke is 3.4 wide around r - 1.8, so it reaches from r - 3.5 to r - 0.1
             // and is not clipped by the canvas. The white stroke over it is 2.4 wide and leaves a
             // grey rim of 0.5 on either side, so the order of the two matters.
             cairo_arc(cr, e.width / 2, e.height / 2, r - 1.8, 0, 2 * M_PI);
             cairo_stroke(cr);
             source(cr, kWhite);
             cairo_set_line_width(cr, 2.4);
             cairo_arc(cr, e.width / 2, e.height / 2, r - 1.8, 0, 2 * M_PI);
             cairo_stroke(cr);
             return true;
         }},
        // A store badge: dark rounded plate, a download pictogram and a short label.
        {"badge",
         [](cairo_t* cr, const Entry& e, std::string* error) {
             if (!needArgs(e, 1, error)) return false;
             source(cr, {0.08, 0.08, 0.08});
             roundRect(cr, 0, 0, e.width, e.height, e.height * 0.18);
             cairo_fill(cr);
             source(cr, {0.55, 0.55, 0.55});
             cairo_set_line_width(cr, 2);
             // Half of a stroke falls outside its path. Moving this 2-unit outline in by 1 puts
             // its outer edge exactly on the canvas edge.
             roundRect(cr, 1, 1, e.width - 2, e.height - 2, e.height * 0.18);
             cairo_stroke(cr);
             source(cr, kWhite);
             // The result can be ignored because the name is fixed and present in the pictogram
             // table. The box spans 0.25 to 0.85 of the height, so the text starting at 1.05
             // clears it.
             pictogram(cr, "download", e.height * 0.55, e.height / 2, e.height * 0.6);
             std::string text;
             // The table reader splits arguments at white space, so a label of several words
             // arrives in pieces and is joined again with single spaces.
             for (const auto& a : e.args) text += (text.empty() ? "" : " ") + a;
             label(cr, "ดาวน์โหลดแอป", e.height * 0.26, e.height * 1.05, e.height * 0.32, 0, false);
             label(cr, text, e.height * 0.5, e.height * 1.05, e.height * 0.64, 0, false);
             return true;
         }},
        // The sample member picture: a grey silhouette.
        {"photo",
         [](cairo_t* cr, const Entry& e, std::string*) {
             verticalGradient(cr, e.width, e.height, {0.86, 0.87, 0.89}, {0.76, 0.77, 0.8});
             source(cr, {0.97, 0.97, 0.98});
             const double s = std::min(e.width, e.height);
             cairo_arc(cr, e.width / 2, e.height * 0.4, s * 0.19, 0, 2 * M_PI);
             cairo_fill(cr);
             // The shoulders are the upper half of a circle centred just below the canvas. On 200
             // by 200 they peak at y = 128, while the head ends at y = 118, leaving a gap of 10
             // between them.
             cairo_arc(cr, e.width / 2, e.height * 1.02, s * 0.38, M_PI, 2 * M_PI);
             cairo_fill(cr);
             return true;
         }},
        // Stands in for a stamp picture that never arrived.
        {"nostamp",
         [](cairo_t* cr, const Entry& e, std::string*) {
             source(cr, {0.95, 0.95, 0.95});
             cairo_paint(cr);
             const double r = std::min(e.width, e.height) * 0.42;
             source(cr, {0.7, 0.7, 0.72});
             cairo_set_line_width(cr, r * 0.07);
             double dash[] = {r * 0.18, r * 0.12};
             cairo_set_dash(cr, dash, 2, 0);
             cairo_arc(cr, e.width / 2, e.height / 2, r, 0, 2 * M_PI);
             cairo_stroke(cr);
             // The dash pattern is part of the context's state and drawPictogram does not set one,
             // so the stamp below would be drawn in dashes too.
             cairo_set_dash(cr, nullptr, 0, 0);
             pictogram(cr, "stamp", e.width / 2, e.height / 2, r * 1.1);
             return true;
         }},
        // A loyalty card template: a colour, a neutral pattern, a chip. No lettering.
        {"card",
         [](cairo_t* cr, const Entry& e, std::string* error) {
             Rgb c;
             // The colour comes first here and the pattern second, while the pictogram looks take
             // their colour as the second argument.
             if (!needArgs(e, 2, error) || !colorArg(e, 0, &c, error)) return false;
             cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, e.width, e.height);
             const Rgb light = mix(c, kWhite, 0.25), dark = mix(c, kBlack, 0.25);
             cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
             cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
             cairo_set_source(cr, p);
             cairo_paint(cr);
             cairo_pattern_destroy(p);
             // pattern() paints translucent white, so the coloured ground has to be in place
             // already. It is also what checks the second argument.
             if (!pattern(cr, e.args[1], e.width, e.height, 0.14)) {
                 *error = "unknown pattern '" + e.args[1] + "'";
                 return false;
             }
             // The chip is laid out for a card 200 high. At a height of 400, u is 2 and the chip
             // lies at (48, 80), 88 wide and 68 high.
             const double u = e.height / 200;
             cairo_pattern_t* chip = cairo_pattern_create_linear(0, 40 * u, 0, 80 * u);
             cairo_pattern_add_color_stop_rgb(chip, 0, 0.93, 0.83, 0.55);
             cairo_pattern_add_color_stop_rgb(chip, 1, 0.78, 0.64, 0.33);
             roundRect(cr, 24 * u, 40 * u, 44 * u, 34 * u, 6 * u);
             cairo_set_source(cr, chip);
             cairo_fill(cr);
             cairo_pattern_destroy(chip);
             return true;
         }},
        // The scanner's overlays: a viewfinder, searching (white, a scan line) or found
        // (green, a tick).
        {"viewfinder",
         [](cairo_t* cr, const Entry& e, std::string* error) {
             if (!needArgs(e, 1, error)) return false;
             const bool found = e.args[0] == "found";
             if (!found && e.args[0] != "searching") {
                 *error = "viewfinder is 'searching' or 'found'";
                 return false;
             }
             const double side = std::min(e.width, e.height) * 0.7;
             const double x = (e.width - side) / 2, y = (e.height - side) / 2;
             cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
             cairo_rectangle(cr, 0, 0, e.width, e.height);
             cairo_rectangle(cr, x, y, side, side);
             // Both rectangles are in one path and run the same way round, so the default winding
             // rule would fill the inner one too. Counting even and odd crossings leaves it as a
             // clear window in the darkened ground.
             cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
             cairo_fill(cr);
             const Rgb c = found ? Rgb{0.2, 0.8, 0.3} : kWhite;
             source(cr, c);
             cairo_set_line_width(cr, 4);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             const double arm = side * 0.18;
             // Each row is a corner of the window and the signs that lead from it into the window.
             // On 300 by 300 the side is 210 and an arm is 37.8, so the first bracket goes from
             // (45, 82.8) through (45, 45) to (82.8, 45).
             for (auto [cx, cy, dx, dy] : {std::tuple{x, y, 1, 1},
                                           {x + side, y, -1, 1},
                                           {x, y + side, 1, -1},
                                           {x + side, y + side, -1, -1}}) {
                 cairo_move_to(cr, cx, cy + dy * arm);
                 cairo_line_to(cr, cx, cy);
                 cairo_line_to(cr, cx + dx * arm, cy);
                 cairo_stroke(cr);
             }
             if (found) {
                 pictogram(cr, "check", e.width / 2, e.height / 2, side * 0.4);
             } else {
                 cairo_set_source_rgba(cr, 1, 0.2, 0.2, 0.85);
                 cairo_set_line_width(cr, 2);
                 cairo_move_to(cr, x + 10, e.height / 2);
                 cairo_line_to(cr, x + side - 10, e.height / 2);
                 cairo_stroke(cr);
             }
             return true;
         }},
    };
    return table;
}

}  // namespace

// error must not be null, since it is written on failure without a check. After false the context
// may hold a half-drawn picture, which the caller should discard.
bool drawLook(cairo_t* cr, const Entry& entry, std::string* error) {
    auto it = looks().find(entry.look);
    if (it == looks().end()) {
        *error = "unknown look '" + entry.look + "'";
        return false;
    }
    return it->second(cr, entry, error);
}

}  // namespace pictures
