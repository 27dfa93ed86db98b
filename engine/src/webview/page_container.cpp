/*
 * Answers the calls litehtml makes while it builds, lays out and paints a page. Text is cut by
 * split_text, measured by text_width and drawn through layoutFor, and all measuring and drawing
 * share one Pango context so that their widths agree. Each address goes through resolve, and the
 * absolute result is the key of images_: load_image adds an empty entry, setImage fills it, and
 * the size and paint calls look it up. Clip rectangles form a stack that the drawing methods apply
 * inside their own cairo_save and cairo_restore. The page address and viewport must be set before
 * a document is built, since resolving and layout read them.
 */
#include "page_container.h"

#include <litehtml/url.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/fonts.h"

namespace eng::web {

namespace {

// Looks at single bytes, which works on UTF-8 because the bytes of a multi-byte character are all
// 0x80 or above and match none of these. A no-break space is therefore not a space here and stays
// inside its word.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// In bytes, not characters: a Thai letter takes three bytes in UTF-8, so this is about 1365
// letters.
constexpr std::size_t kLongestRun = 4096;

// Scales 0..255 to the 0..1 Cairo expects (128 becomes about 0.5) and replaces whatever source was
// set, patterns included.
void setColor(cairo_t* cr, const litehtml::web_color& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// A rectangle with elliptic corners (each corner's radii as litehtml gives them).
void roundedRect(cairo_t* cr, const litehtml::position& p, const litehtml::border_radiuses& r) {
    // Adds the shape to the current path and neither fills nor clears it, so a caller can put two
    // shapes in one path, as draw_borders does.
    const double x = p.x, y = p.y, w = p.width, h = p.height;
    if (r.top_left_x <= 0 && r.top_right_x <= 0 && r.bottom_left_x <= 0 && r.bottom_right_x <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Draws a unit circle's arc under a scaled matrix, which makes it an ellipse. The restore
    // brings back the matrix but keeps the path, as the path is not part of Cairo's saved state. A
    // zero radius must not reach cairo_scale, because a matrix that cannot be inverted puts the
    // context into an error state; with both radii zero the centre is the corner itself, so a line
    // to it is enough.
    auto corner = [cr](double cx, double cy, double rx, double ry, double from, double to) {
        if (rx <= 0 || ry <= 0) {
            cairo_line_to(cr, cx, cy);
            return;
        }
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    };
    // Keeps the first arc from being joined by a line to a point left by an earlier shape. The
    // corners then run clockwise from the top right, and Cairo adds the straight edges by itself,
    // from the end of one arc to the start of the next. For a box 100 wide at 0,0 with radii of
    // 10, the first arc is centred on 90,10 and goes from 90,0 to 100,10.
    cairo_new_sub_path(cr);
    corner(x + w - r.top_right_x, y + r.top_right_y, r.top_right_x, r.top_right_y, -M_PI / 2, 0);
    corner(x + w - r.bottom_right_x, y + h - r.bottom_right_y, r.bottom_right_x, r.bottom_right_y, 0,
           M_PI / 2);
    corner(x + r.bottom_left_x, y + h - r.bottom_left_y, r.bottom_left_x, r.bottom_left_y, M_PI / 2, M_PI);
    corner(x + r.top_left_x, y + r.top_left_y, r.top_left_x, r.top_left_y, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The CSS family list as Pango reads it, with fallbacks that have Thai glyphs.
std::string pangoFamilies(const char* faceName) {
    // Splits at commas, drops quotes and outer blanks, and renames the three generic families. For
    // example "Tahoma", sans-serif becomes Tahoma,Sans,Loma,Sans, and a null or empty name gives
    // just Loma,Sans.
    std::string out;
    std::string name = faceName ? faceName : "";
    std::size_t start = 0;
    // After the last piece start is one past the size, which ends the loop; an empty piece between
    // commas or at the end adds nothing.
    while (start <= name.size()) {
        std::size_t comma = name.find(',', start);
        if (comma == std::string::npos) comma = name.size();
        std::string piece = name.substr(start, comma - start);
        piece.erase(std::remove_if(piece.begin(), piece.end(), [](char c) { return c == '"' || c == '\''; }),
                    piece.end());
        const auto a = piece.find_first_not_of(" \t"), b = piece.find_last_not_of(" \t");
        if (a != std::string::npos) {
            piece = piece.substr(a, b - a + 1);
            if (piece == "sans-serif") piece = "Sans";
            if (piece == "serif") piece = "Serif";
            if (piece == "monospace") piece = "Monospace";
            out += piece + ",";
        }
        start = comma + 1;
    }
    return out + "Loma,Sans";
}

}  // namespace

namespace {
// "/a/b/../c/./d" -> "/a/c/d": the dot segments of a resolved path are removed.
std::string removeDotSegments(const std::string& path) {
    // Works as a stack: a name is pushed and ".." pops one. With nothing left to pop ".." is
    // ignored, so a path cannot climb above its root. Empty pieces in the middle are kept, so
    // "/a//b" stays as it is.
    std::vector<std::string> kept;
    std::size_t start = 1;
    const bool absolute = !path.empty() && path[0] == '/';
    if (!absolute) start = 0;
    bool trailingSlash = false;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string piece = path.substr(start, slash - start);
        // Set anew for each piece, so the last one decides. "/shop/items/.." ends in ".." and
        // becomes "/shop/", since it names a directory.
        trailingSlash = piece == "." || piece == ".." || (slash == path.size() && piece.empty());
        if (piece == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (piece != "." && !(piece.empty() && slash == path.size())) {
            kept.push_back(piece);
        }
        start = slash + 1;
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) out += (i ? "/" : "") + kept[i];
    // With nothing kept, an absolute path is already "/" and a second slash would be wrong.
    if (trailingSlash && !kept.empty()) out += "/";
    return out;
}
}  // namespace

std::string resolveUrl(const std::string& base, const std::string& ref) {
    // An empty reference means the page itself, so the base comes back unchanged.
    if (ref.empty()) return base;
    const litehtml::url reference(ref);
    std::string resolved;
    // A reference with its own scheme needs no base; a relative one without a base cannot be
    // resolved and gives "".
    if (!reference.scheme().empty()) {
        resolved = reference.string();
    } else {
        if (base.empty()) return {};
        resolved = litehtml::resolve(litehtml::url(base), reference).string();
    }
    // Clean the path part: after "scheme://authority", before "?" or "#".
    const auto schemeEnd = resolved.find("://");
    // Addresses without an authority, such as data: or mailto: ones, have no path to clean and are
    // returned whole.
    if (schemeEnd == std::string::npos) return resolved;
    const auto pathStart = resolved.find('/', schemeEnd + 3);
    if (pathStart == std::string::npos) return resolved;
    // npos is the largest value, so the minimum is whichever of the two marks comes first, or npos
    // when there is neither. Only the part before it is cleaned: "/a/../b?q=../c" becomes
    // "/b?q=../c" with the query untouched.
    const auto pathEnd = std::min(resolved.find('?', pathStart), resolved.find('#', pathStart));
    const std::string path =
        resolved.substr(pathStart, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathStart);
    return resolved.substr(0, pathStart) + removeDotSegments(path) +
           (pathEnd == std::string::npos ? std::string() : resolved.substr(pathEnd));
}

// What a litehtml font handle points to. It owns desc, and delete_font frees both. The ascent and
// descent are whole pixels, the same numbers litehtml got in its metrics, so draw_text can find
// the baseline litehtml laid the line out with.
struct PageContainer::Font {
    PangoFontDescription* desc = nullptr;
    int ascent = 0;
    int descent = 0;
    bool underline = false;
    bool strike = false;
    bool overline = false;
};

PageContainer::PageContainer(ContainerHost host)
    : host_(std::move(host)), defaultFont_(TextEngine::faceFor(kRegularFont).family) {
    fontOptions_ = cairo_font_options_create();
    // Unhinted metrics: widths measured here are the widths drawn at any device scale.
    cairo_font_options_set_hint_metrics(fontOptions_, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fontOptions_, CAIRO_HINT_STYLE_NONE);
    // The default font map belongs to Pango and is not released here; the context made from it is
    // ours.
    measure_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_cairo_context_set_font_options(measure_, fontOptions_);
    // The same 96 dots per inch that pt_to_px and get_media_features use. Fonts from create_font
    // have absolute sizes, which this does not scale.
    pango_cairo_context_set_resolution(measure_, 96);
    // One layout reused for every measurement, which spares an allocation per word. Its font and
    // text are left from the last call, so text_width has to set both each time.
    measureLayout_ = pango_layout_new(measure_);
}

PageContainer::~PageContainer() {
    g_object_unref(measureLayout_);
    g_object_unref(measure_);
    cairo_font_options_destroy(fontOptions_);
}

// Resolves in two steps because baseurl may itself be relative. With a page at "/shop/index", a
// baseurl of "css/main.css" and a src of "../img/a.png", the base becomes "/shop/css/main.css" and
// the result "/shop/img/a.png". A null or empty baseurl means the page's own base, and a null src
// gives the base address.
std::string PageContainer::resolve(const char* src, const char* baseurl) const {
    const std::string base = baseurl && *baseurl ? resolveUrl(baseUrl_, baseurl) : baseUrl_;
    return resolveUrl(base, src ? src : "");
}

litehtml::uint_ptr PageContainer::create_font(const char* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    auto* font = new Font;
    font->desc = pango_font_description_new();
    pango_font_description_set_family(font->desc, pangoFamilies(faceName).c_str());
    // An absolute size is in pixels times PANGO_SCALE, not points, so the CSS pixel size is used
    // as it is. A size of zero or less is raised to one pixel.
    pango_font_description_set_absolute_size(font->desc, std::max(size, 1) * PANGO_SCALE);
    pango_font_description_set_weight(font->desc, static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
    pango_font_description_set_style(
        font->desc, italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    font->underline = decoration & litehtml::font_decoration_underline;
    font->strike = decoration & litehtml::font_decoration_linethrough;
    font->overline = decoration & litehtml::font_decoration_overline;

    // Metrics are asked for Thai so that the fonts which supply the Thai glyphs count, not only
    // the first family in the list.
    PangoFontMetrics* metrics =
        pango_context_get_metrics(measure_, font->desc, pango_language_from_string("th"));
    // Rounded up, as litehtml works in whole pixels and rounding down could cut off the tops of
    // marks: an ascent of 14.2 and a descent of 4.6 give 15 and 5, a line height of 20.
    font->ascent = static_cast<int>(std::ceil(pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE)));
    font->descent =
        static_cast<int>(std::ceil(pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE)));
    pango_font_metrics_unref(metrics);
    if (fm) {
        fm->ascent = font->ascent;
        fm->descent = font->descent;
        fm->height = font->ascent + font->descent;
        // An estimate, half the ascent, and at least 1 so that lengths in ex never come out as
        // zero.
        fm->x_height = std::max(1, font->ascent / 2);
        // Words and spaces are separate boxes. With a decoration the spaces must be drawn too, or
        // the line under the words would have gaps.
        fm->draw_spaces = font->underline || font->strike || font->overline;
    }
    return reinterpret_cast<litehtml::uint_ptr>(font);
}

void PageContainer::delete_font(litehtml::uint_ptr handle) {
    auto* font = reinterpret_cast<Font*>(handle);
    if (!font) return;
    pango_font_description_free(font->desc);
    delete font;
}

// Uses the logical width, not the inked one, so that a space has a width. The result is rounded up
// so that a box is not narrower than its text: 10300 Pango units are 10.06 pixels and give 11.
int PageContainer::text_width(const char* text, litehtml::uint_ptr handle) {
    auto* font = reinterpret_cast<Font*>(handle);
    if (!font || !text) return 0;
    pango_layout_set_font_description(measureLayout_, font->desc);
    pango_layout_set_text(measureLayout_, text, -1);
    PangoRectangle logical;
    pango_layout_get_extents(measureLayout_, nullptr, &logical);
    return static_cast<int>(std::ceil(logical.width / double(PANGO_SCALE)));
}

// Returns a new layout that the caller must release with g_object_unref.
PangoLayout* PageContainer::layoutFor(const Font& font, const char* text) const {
    // Laid out in page pixels as text_width measured it, whatever the scale it is drawn at:
    // a layout of the device's context would place its glyphs on device pixels and come
    // out narrower or wider than measured, leaving gaps between the pieces of a Thai line.
    PangoLayout* layout = pango_layout_new(measure_);
    pango_layout_set_font_description(layout, font.desc);
    pango_layout_set_text(layout, text, -1);
    if (font.underline || font.strike || font.overline) {
        // New attributes cover the whole text by default, so no range is set. The layout takes its
        // own reference to the list, and ours is dropped after that.
        PangoAttrList* attrs = pango_attr_list_new();
        if (font.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.strike) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        if (font.overline) pango_attr_list_insert(attrs, pango_attr_overline_new(PANGO_OVERLINE_SINGLE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    return layout;
}

// Each cairo_clip narrows the region already in force, so the result is the part common to the
// whole stack. A clip cannot be widened again except by cairo_restore, so call this only after a
// cairo_save.
void PageContainer::applyClips(cairo_t* cr) const {
    for (const auto& clip : clips_) {
        cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
        cairo_clip(cr);
    }
}

void PageContainer::draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr handle,
                              litehtml::web_color color, const litehtml::position& pos) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    auto* font = reinterpret_cast<Font*>(handle);
    if (!cr || !font || !text) return;
    cairo_save(cr);
    applyClips(cr);
    PangoLayout* layout = layoutFor(*font, text);
    // Place the layout's baseline on the line's baseline.
    const int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
    setColor(cr, color);
    // Pango places a layout by its top, so the top is moved until the baselines meet. When a
    // fallback font makes the layout taller, say a baseline at 18 against an ascent of 15, it
    // starts 3 pixels above pos.y and the text still sits on the line.
    cairo_move_to(cr, pos.x, pos.y + font->ascent - baseline);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_restore(cr);
}

void PageContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (!cr) return;
    cairo_save(cr);
    applyClips(cr);
    const auto& p = marker.pos;
    if (!marker.image.empty()) {
        auto found = images_.find(resolve(marker.image.c_str(), marker.baseurl));
        // A picture that has not arrived or has failed falls through to the drawn marker, so the
        // item is not left bare.
        if (found != images_.end() && found->second) {
            cairo_set_source_surface(cr, found->second.get(), p.x, p.y);
            cairo_paint(cr);
            cairo_restore(cr);
            return;
        }
    }
    setColor(cr, marker.color);
    const double r = std::min(p.width, p.height) / 2.0;
    switch (marker.marker_type) {
        case litehtml::list_style_type_none:
            break;
        // The ring is drawn at 0.8 of the radius to leave room for its stroke: with r = 6 the line
        // is 2 wide and the outer edge lies at 4.8 + 1 = 5.8, inside the marker's box.
        case litehtml::list_style_type_circle:
            cairo_set_line_width(cr, std::max(1.0, r / 3));
            cairo_arc(cr, p.x + r, p.y + r, r * 0.8, 0, 2 * M_PI);
            cairo_stroke(cr);
            break;
        case litehtml::list_style_type_square:
            cairo_rectangle(cr, p.x, p.y, p.width, p.height);
            cairo_fill(cr);
            break;
        case litehtml::list_style_type_decimal:
        case litehtml::list_style_type_decimal_leading_zero:
            // The number is set against the right and bottom edges of the marker's box, so the
            // dots of 9. and 10. line up. Without a font handle nothing is drawn.
            if (auto* font = reinterpret_cast<Font*>(marker.font)) {
                const std::string number = std::to_string(marker.index) + ".";
                PangoLayout* layout = layoutFor(*font, number.c_str());
                int w = 0, h = 0;
                pango_layout_get_pixel_size(layout, &w, &h);
                cairo_move_to(cr, p.x + p.width - w, p.y + p.height - h);
                pango_cairo_show_layout(cr, layout);
                g_object_unref(layout);
            }
            break;
        // Marker types without a case of their own are drawn as a filled disc.
        default:
            cairo_arc(cr, p.x + r, p.y + r, r, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

void PageContainer::load_image(const char* src, const char* baseurl, bool) {
    const std::string url = resolve(src, baseurl);
    // An entry, even a null one, means the picture was asked for already, so a failed picture is
    // not asked for again until clearImages.
    if (url.empty() || images_.count(url)) return;
    // Must come before the call to the host: if the host answers with setImage during that call,
    // setting null afterwards would wipe out the picture.
    images_[url] = nullptr;  // asked for once; filled in when it arrives
    if (host_.wantImage) host_.wantImage(url);
}

// Reports 0 by 0 until the picture is there, so a layout made earlier has no room for it unless
// the page gives sizes, and it has to be laid out again once the picture arrives.
void PageContainer::get_image_size(const char* src, const char* baseurl, litehtml::size& sz) {
    auto found = images_.find(resolve(src, baseurl));
    if (found == images_.end() || !found->second) {
        sz.width = sz.height = 0;
        return;
    }
    sz.width = cairo_image_surface_get_width(found->second.get());
    sz.height = cairo_image_surface_get_height(found->second.get());
}

void PageContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (!cr) return;
    cairo_save(cr);
    applyClips(cr);
    // Two clips in turn leave only what is inside both the rounded border shape and the clip box,
    // so the colour and picture below can be painted as plain rectangles and still follow the
    // corners.
    roundedRect(cr, bg.border_box, bg.border_radius);
    cairo_clip(cr);
    cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
    cairo_clip(cr);
    if (bg.color.alpha > 0) {
        setColor(cr, bg.color);
        cairo_paint(cr);
    }
    if (!bg.image.empty()) {
        auto found = images_.find(resolve(bg.image.c_str(), bg.baseurl.c_str()));
        // A zero size would make a scale matrix that cannot be inverted below.
        if (found != images_.end() && found->second && bg.image_size.width > 0 && bg.image_size.height > 0) {
            cairo_surface_t* surface = found->second.get();
            const double sw = cairo_image_surface_get_width(surface);
            const double sh = cairo_image_surface_get_height(surface);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
            cairo_matrix_t m;
            // The matrix is built from picture to page and then inverted, since Cairo wants a
            // pattern's matrix to go from page to picture. A picture 200 wide shown 100 wide at
            // position 10 has scale 0.5, so page x 60 reads picture x (60 - 10) / 0.5 = 100.
            cairo_matrix_init_translate(&m, bg.position_x, bg.position_y);
            cairo_matrix_scale(&m, bg.image_size.width / sw, bg.image_size.height / sh);
            cairo_matrix_invert(&m);
            cairo_pattern_set_matrix(pattern, &m);
            const bool repeat = bg.repeat != litehtml::background_repeat_no_repeat;
            cairo_pattern_set_extend(pattern, repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
            // Starts from the whole clip box and cuts each direction that does not repeat down to
            // one tile: repeat-x keeps the box's width but is one picture high, and no-repeat is
            // exactly one picture. The clip still applies when the tile reaches outside the box.
            double x = bg.clip_box.x, y = bg.clip_box.y, w = bg.clip_box.width, h = bg.clip_box.height;
            if (bg.repeat == litehtml::background_repeat_repeat_x ||
                bg.repeat == litehtml::background_repeat_no_repeat) {
                y = bg.position_y;
                h = bg.image_size.height;
            }
            if (bg.repeat == litehtml::background_repeat_repeat_y ||
                bg.repeat == litehtml::background_repeat_no_repeat) {
                x = bg.position_x;
                w = bg.image_size.width;
            }
            cairo_rectangle(cr, x, y, w, h);
            cairo_set_source(cr, pattern);
            cairo_fill(cr);
            // The context holds its own reference to the pattern while it is the source, so ours
            // can go now.
            cairo_pattern_destroy(pattern);
        }
    }
    cairo_restore(cr);
}

void PageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b,
                                 const litehtml::position& p, bool) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (!cr) return;
    // A side that is not shown also counts as zero wide for its neighbours below.
    auto shown = [](const litehtml::border& side) {
        return side.width > 0 && side.style != litehtml::border_style_none &&
               side.style != litehtml::border_style_hidden && side.color.alpha > 0;
    };
    cairo_save(cr);
    applyClips(cr);
    const bool uniform = b.left.width == b.top.width && b.left.width == b.right.width &&
                         b.left.width == b.bottom.width && shown(b.left) && shown(b.top) && shown(b.right) &&
                         shown(b.bottom);
    const bool rounded = b.radius.top_left_x > 0 || b.radius.top_right_x > 0 || b.radius.bottom_left_x > 0 ||
                         b.radius.bottom_right_x > 0;
    if (uniform && rounded) {
        // A rounded frame: the outer shape less the inner one.
        litehtml::border_radiuses inner = b.radius;
        const int w = b.left.width;
        // The inner curve is the outer one less the border width: a radius of 10 with a width of 3
        // leaves 7, while a radius of 2 goes to 0, a square inner corner.
        for (int* r :
             {&inner.top_left_x, &inner.top_left_y, &inner.top_right_x, &inner.top_right_y,
              &inner.bottom_left_x, &inner.bottom_left_y, &inner.bottom_right_x, &inner.bottom_right_y})
            *r = std::max(0, *r - w);
        roundedRect(cr, p, b.radius);
        roundedRect(cr, litehtml::position(p.x + w, p.y + w, p.width - 2 * w, p.height - 2 * w), inner);
        // Both shapes run in the same direction, so the default winding rule would fill the middle
        // as well; even-odd leaves it open. The restore below puts the rule back.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setColor(cr, b.top.color);
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    // Each side as a trapezoid so that corners meet on the diagonal.
    const double x0 = p.x, y0 = p.y, x1 = p.x + p.width, y1 = p.y + p.height;
    // With a zero here the neighbouring sides run straight to the edge with no slanted end.
    const double l = shown(b.left) ? b.left.width : 0, t = shown(b.top) ? b.top.width : 0;
    const double r = shown(b.right) ? b.right.width : 0, bt = shown(b.bottom) ? b.bottom.width : 0;
    auto side = [cr](const litehtml::border& s, std::initializer_list<std::pair<double, double>> points) {
        bool first = true;
        for (auto [x, y] : points) {
            if (first)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
            first = false;
        }
        cairo_close_path(cr);
        setColor(cr, s.color);
        cairo_fill(cr);
    };
    // For a box 100 wide at 0,0 with a top of 4, a right side of 2 and no left side, the points
    // are 0,0, 100,0, 98,4 and 0,4: slanted at the right where two sides meet, square at the left.
    if (t > 0) side(b.top, {{x0, y0}, {x1, y0}, {x1 - r, y0 + t}, {x0 + l, y0 + t}});
    if (bt > 0) side(b.bottom, {{x0, y1}, {x1, y1}, {x1 - r, y1 - bt}, {x0 + l, y1 - bt}});
    if (l > 0) side(b.left, {{x0, y0}, {x0 + l, y0 + t}, {x0 + l, y1 - bt}, {x0, y1}});
    if (r > 0) side(b.right, {{x1, y0}, {x1 - r, y0 + t}, {x1 - r, y1 - bt}, {x1, y1}});
    cairo_restore(cr);
}

void PageContainer::set_base_url(const char* base_url) {
    // Resolved against the page's address and not the current base, so calling it again does not
    // stack one base on another. An empty base leaves the current one.
    if (base_url && *base_url) baseUrl_ = resolveUrl(pageUrl_, base_url);
}

void PageContainer::on_anchor_click(const char* url, const litehtml::element::ptr&) {
    if (!url || !host_.anchorClicked) return;
    // The null baseurl makes the link resolve against the page's base. The host gets an absolute
    // address, or "" when it cannot be resolved, and decides what to do with it.
    host_.anchorClicked(resolve(url, nullptr));
}

void PageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    if (text.empty()) return;
    gchar* changed = nullptr;
    // GLib returns a new string that must be freed, possibly of another byte length than the
    // original.
    if (tt == litehtml::text_transform_uppercase) changed = g_utf8_strup(text.c_str(), -1);
    if (tt == litehtml::text_transform_lowercase) changed = g_utf8_strdown(text.c_str(), -1);
    if (tt == litehtml::text_transform_capitalize) {
        gunichar first = g_utf8_get_char_validated(text.c_str(), -1);
        // The two values stand for malformed and cut-off UTF-8; such text is left as it is.
        if (first != gunichar(-1) && first != gunichar(-2)) {
            // g_unichar_to_utf8 writes up to six bytes and no terminator, so the zeroed buffer
            // supplies it. Only the first character changes, and the rest is taken from the next
            // character's start: "shop" becomes "Shop".
            char buf[8] = {};
            g_unichar_to_utf8(g_unichar_totitle(first), buf);
            text = buf + text.substr(g_utf8_next_char(text.c_str()) - text.c_str());
        }
        return;
    }
    if (changed) {
        text = changed;
        g_free(changed);
    }
}

void PageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                               litehtml::tstring& baseurl) {
    const std::string absolute = resolve(url.c_str(), baseurl.c_str());
    // Changed for the caller even when the sheet is not at hand: from here on the sheet's own
    // relative addresses are resolved against the sheet and not against the page that imports it.
    baseurl = absolute;
    if (absolute.empty() || !host_.stylesheet) return;
    if (auto css = host_.stylesheet(absolute)) text = *css;
}

void PageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
    // Pushes on each call, whatever its arguments, so that each del_clip removes the clip of its
    // own set_clip. Only the rectangle is kept, not the radii.
    clips_.push_back(pos);
}

void PageContainer::del_clip() {
    if (!clips_.empty()) clips_.pop_back();
}

void PageContainer::get_client_rect(litehtml::position& client) const {
    client = litehtml::position(0, 0, width_, height_);
}

void PageContainer::get_media_features(litehtml::media_features& media) const {
    // The viewport is given as the device size too, so media queries on either see the same
    // numbers.
    media.type = litehtml::media_type_screen;
    media.width = width_;
    media.height = height_;
    media.device_width = width_;
    media.device_height = height_;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void PageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "th";
    culture = "";
}

void PageContainer::split_text(const char* text, const std::function<void(const char*)>& on_word,
                               const std::function<void(const char*)>& on_space) {
    // Once the page is over its budget further text is skipped whole, before any work on it.
    if (!text || overBudget()) return;
    // Each piece is a box the layout keeps: past the budget the text makes no more.
    const std::function<void(const char*)> word = [&](const char* w) {
        // Counts before it compares and goes on counting when a piece is dropped: with a budget of
        // 100 the 100th box passes, the 101st does not, and the count of 101 is what makes
        // overBudget() true. Elements counted in create_element use up the same budget.
        if (++boxes_ <= boxBudget_) on_word(w);
    };
    const std::function<void(const char*)> space = [&](const char* w) {
        if (++boxes_ <= boxBudget_) on_space(w);
    };
    const std::size_t length = std::strlen(text);
    if (!g_utf8_validate(text, static_cast<gssize>(length), nullptr)) {
        // Not UTF-8: fall back to breaking at spaces only.
        document_container::split_text(text, word, space);
        return;
    }
    // Words between spaces are cut further where Pango (libthai for Thai) allows a line
    // break, so Thai text, which has no spaces between words, still wraps.
    std::size_t i = 0;
    while (i < length) {
        if (isSpace(text[i])) {
            // Each white-space character is reported by itself and unchanged, so a newline can
            // still be told from a blank.
            const char blank[2] = {text[i], 0};
            space(blank);
            ++i;
            continue;
        }
        // The callbacks alone would drop the pieces but still pay for the line breaking; this ends
        // the work too.
        if (overBudget()) return;
        std::size_t end = i;
        while (end < length && !isSpace(text[end])) ++end;
        // Line breaking takes longer than linear on a long run: a run of Thai without a
        // space is cut into pieces of a few thousand bytes first (a word may be cut there).
        if (end - i > kLongestRun) {
            // Steps back over continuation bytes so that no character is split. In a run of
            // three-byte Thai letters, 4096 falls on the second byte of a letter, and the end
            // moves to 4095, after 1365 whole letters. A character has at most three such bytes,
            // so the piece cannot become empty and the loop moves on.
            end = i + kLongestRun;
            while (end > i && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
        }
        const char* run = text + i;
        const int bytes = static_cast<int>(end - i);
        const glong chars = g_utf8_strlen(run, bytes);
        // One more than the characters, as Pango describes the positions between them, including
        // the one after the last.
        std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(chars) + 1);
        pango_get_log_attrs(run, bytes, -1, pango_language_from_string("th"), attrs.data(),
                            static_cast<int>(attrs.size()));
        const char* wordStart = run;
        const char* p = run;
        for (glong c = 0; c < chars; ++c) {
            // Entry c tells of the position before character c, which is where p points. With six
            // characters and a break at 3, characters 0 to 2 are handed on here and 3 to 5 after
            // the loop.
            if (c > 0 && attrs[static_cast<std::size_t>(c)].is_line_break && p > wordStart) {
                // The copy gives the piece its terminating zero and lives only for the call, so a
                // callback must not keep the pointer.
                word(std::string(wordStart, p).c_str());
                wordStart = p;
            }
            p = g_utf8_next_char(p);
        }
        if (p > wordStart) word(std::string(wordStart, p).c_str());
        i = end;
    }
}

}  // namespace eng::web
