#include "layout_check.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/button.h"
#include "engine/code39.h"
#include "engine/fonts.h"
#include "engine/geometry.h"
#include "engine/symbol.h"
#include "engine/widget.h"

namespace velora::testing {

namespace {

// How close a text's ink may come to a picture, to another text or to its background's
// edge: a Thai tone mark that touches an icon or a strip's edge reads as part of it.
constexpr double kGap = 1.0;
constexpr double kSlack = 0.25;  // rounding of Pango units
// How much free room past a cut text's end counts as room it should have had.
constexpr double kFreeStep = 12;

struct Shown {
    const eng::Node* node;
    eng::Rect bounds;  // canvas box where it paints, unclipped
    double alpha;
    int order;
    bool ofPage;
    bool inOverlay;
};

struct TextInk {
    const eng::Text* text;
    eng::Rect ink;  // canvas box of the drawn glyphs
    int order;
    bool cut;  // shown with "…" in place of its end
};

bool inside(const eng::Node* node, const eng::Group& group) {
    for (const eng::Node* n = node; n; n = n->parent())
        if (n == &group) return true;
    return false;
}

eng::Rect mapped(const eng::Node& node, const eng::Rect& local) {
    return node.canvasTransform().mapRect(local);
}

eng::Rect inset(const eng::Rect& r, double by) {
    return {r.x + by, r.y + by, std::max(0.0, r.width - 2 * by), std::max(0.0, r.height - 2 * by)};
}

bool contains(const eng::Rect& outer, const eng::Rect& inner) {
    return inner.left() >= outer.left() - kSlack && inner.right() <= outer.right() + kSlack &&
           inner.top() >= outer.top() - kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

// Overlap beyond rounding, or closer than `gap`.
bool near(const eng::Rect& a, const eng::Rect& b, double gap) {
    return a.left() < b.right() + gap - kSlack && b.left() < a.right() + gap - kSlack &&
           a.top() < b.bottom() + gap - kSlack && b.top() < a.bottom() + gap - kSlack;
}

std::string quoted(const eng::Node& node) {
    if (node.kind() == eng::NodeKind::Text) return "\"" + static_cast<const eng::Text&>(node).text() + "\"";
    std::string what = node.kind() == eng::NodeKind::Image
                           ? "picture " + static_cast<const eng::Image&>(node).file()
                           : std::string(eng::toString(node.kind()));
    if (!node.name().empty()) what += " (" + node.name() + ")";
    return what;
}

bool filled(const eng::Node& node, double alpha) {
    if (alpha < 0.5) return false;  // a watermark is not a ground
    switch (node.kind()) {
        case eng::NodeKind::Rect:
        case eng::NodeKind::RoundedRect:
        case eng::NodeKind::Circle:
            return static_cast<const eng::Shape&>(node).fill().a > 0.5;
        case eng::NodeKind::Text:  // bars drawn from a text
            return eng::isBarcodeFont(static_cast<const eng::Text&>(node).font());
        case eng::NodeKind::Image:
        case eng::NodeKind::Custom:
        case eng::NodeKind::TextField:
            return true;
        default:
            return false;
    }
}

eng::TextSpec specOf(const eng::Text& t) {
    return {t.text(), t.font(), t.fontSize(), t.boxWidth(), t.align(), t.boxHeight()};
}

// The part of a cut one-line text still shown before its "…": the longest start that fits
// its box with the "…" after it.
std::string shownStart(eng::TextEngine& engine, const eng::Text& t) {
    const std::string& s = t.text();
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= s.size(); ++i)
        if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ends.push_back(i);
    std::size_t lo = 0, hi = ends.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        eng::TextSpec spec{s.substr(0, ends[mid - 1]) + "…", t.font(), t.fontSize(), 0, t.align(), 0};
        if (engine.measure(spec).width <= t.boxWidth())
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo == 0 ? std::string() : s.substr(0, ends[lo - 1]);
}

// A picture, or the bars of a code, which a text keeps its distance from.
bool isPicture(const eng::Node& node) {
    return node.kind() == eng::NodeKind::Image ||
           (node.kind() == eng::NodeKind::Text &&
            eng::isBarcodeFont(static_cast<const eng::Text&>(node).font()));
}

// Where a node puts its pixels, in canvas units: bars drawn from a text only in the part of
// their box the painter gives them on the device's pixels (quiet zone included).
eng::Rect paintedBounds(const eng::Stage& stage, const eng::Node& node) {
    if (!isPicture(node) || node.kind() != eng::NodeKind::Text) return node.contentBounds();
    const auto symbol = eng::code39::symbol(static_cast<const eng::Text&>(node).text());
    if (!symbol) return {};
    const eng::Matrix toCanvas = node.canvasTransform();
    const eng::PixelGrid grid =
        eng::pixelGridOf(eng::Matrix::scaling(stage.pixelScaleX(), stage.pixelScaleY()) * toCanvas);
    return toCanvas.mapRect(eng::symbolPaintBox(*symbol, node.localBounds(), grid));
}

bool isFigureChar(char c) { return (c >= '0' && c <= '9') || c == ',' || c == '.'; }

}  // namespace

std::vector<std::string> layoutFaults(const eng::Stage& stage, const eng::Group& page) {
    static eng::TextEngine engine;
    std::vector<std::string> faults;
    const eng::Rect screen{0, 0, static_cast<double>(eng::kCanvasWidth),
                           static_cast<double>(eng::kCanvasHeight)};

    std::vector<Shown> shown;
    int order = 0;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        ++order;
        if (v.node->isGroup()) return;
        const eng::Rect whole = v.node->contentBounds();
        const bool ofPage = inside(v.node, page);
        // Cut by a list's clip (a row scrolled half out): not laid out to be seen whole.
        const eng::Rect onScreen = whole.intersected(screen);
        if (ofPage && (v.bounds.width < onScreen.width - 0.5 || v.bounds.height < onScreen.height - 0.5))
            return;
        shown.push_back({v.node, paintedBounds(stage, *v.node), v.alpha, order, ofPage, v.inOverlay});
    });

    std::vector<TextInk> texts;
    for (const auto& s : shown) {
        if (!s.ofPage || s.node->kind() != eng::NodeKind::Text) continue;
        const auto& t = static_cast<const eng::Text&>(*s.node);
        if (t.text().empty() || t.color().transparent() || eng::isBarcodeFont(t.font())) continue;
        auto layout = engine.layout(specOf(t));
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout.get(), &ink, &logical);
        const eng::Rect box = t.localBounds();
        eng::Rect local{box.x + ink.x / double(PANGO_SCALE), box.y + ink.y / double(PANGO_SCALE),
                        ink.width / double(PANGO_SCALE), ink.height / double(PANGO_SCALE)};
        // The renderer clips a boxed text to its box.
        if (t.boxHeight() > 0) local = local.intersected(box);
        texts.push_back({&t, mapped(t, local), s.order, pango_layout_is_ellipsized(layout.get()) != 0});
    }

    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TextInk& a = texts[i];
        const std::string name = quoted(*a.text);
        if (!contains(screen, a.ink)) faults.push_back(name + " runs off the screen");

        // Its ground: the topmost filled node drawn before it under the middle of its ink.
        const Shown* ground = nullptr;
        for (const auto& s : shown)
            if (s.order < a.order && filled(*s.node, s.alpha) &&
                s.bounds.contains(a.ink.centerX(), a.ink.centerY()))
                ground = &s;
        if (!ground)
            faults.push_back(name + " is on no ground");
        else if (!contains(inset(ground->bounds.intersected(screen), kGap), a.ink.intersected(screen)))
            faults.push_back(name + " touches the edge of its ground, " + quoted(*ground->node));

        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (near(a.ink, texts[j].ink, 0)) faults.push_back(name + " runs into " + quoted(*texts[j].text));
        for (const auto& s : shown) {
            if (&s == ground || s.node == a.text || !filled(*s.node, s.alpha)) continue;
            if (s.node->kind() == eng::NodeKind::Text && !isPicture(*s.node)) continue;
            const bool over = s.order > a.order;
            // A picture beside the text keeps its distance; anything drawn later hides it.
            if (over && near(a.ink, s.bounds, 0) && !s.inOverlay)
                faults.push_back(name + " is under " + quoted(*s.node));
            else if (!over && isPicture(*s.node) && s.ofPage && (!ground || s.order > ground->order) &&
                     near(a.ink, s.bounds, kGap))
                faults.push_back(name + " touches " + quoted(*s.node));
        }

        if (!a.cut) continue;
        const eng::Text& t = *a.text;
        const std::string start = shownStart(engine, t);
        const std::string& whole = t.text();
        // A number (an id, a price, a balance) read in part is a wrong number.
        const std::size_t lastWord =
            whole.find_last_of(' ') == std::string::npos ? 0 : whole.find_last_of(' ') + 1;
        const bool endsInNumber =
            lastWord < whole.size() &&
            std::all_of(whole.begin() + static_cast<std::ptrdiff_t>(lastWord), whole.end(), isFigureChar);
        if (endsInNumber && start.size() > lastWord && start.size() < whole.size())
            faults.push_back(name + " is cut inside a figure, shown as \"" + start + "…\"");
        // Would the whole line fit where it stands, on its ground and clear of the rest?
        eng::TextSpec one = specOf(t);
        one.boxWidth = 0;
        one.boxHeight = 0;
        const double needed = engine.measure(one).width + 1;
        const eng::Rect box = t.localBounds();
        if (t.boxHeight() > t.lineHeight() * 1.5) continue;  // several lines: wrapping is its room
        // A step past its end, towards the whole line.
        const double grow = std::min(needed - box.width, kFreeStep);
        eng::Rect wider = box;
        if (t.align() == eng::TextAlign::Left)
            wider.width += grow;
        else if (t.align() == eng::TextAlign::Right)
            wider = {box.x - grow, box.y, box.width + grow, box.height};
        else
            wider = {box.x - grow / 2, box.y, box.width + grow, box.height};
        const eng::Rect reach = mapped(t, {wider.x, box.y + box.height / 4, wider.width, box.height / 2});
        // The step keeps a margin of its own size, past it along the line, to the screen's
        // and the ground's edge; across, the line only has to stay where it already is.
        eng::Rect margined = {wider.x, box.y + box.height / 4, wider.width, box.height / 2};
        if (t.align() != eng::TextAlign::Left) {
            margined.x -= kFreeStep;
            margined.width += kFreeStep;
        }
        if (t.align() != eng::TextAlign::Right) margined.width += kFreeStep;
        const eng::Rect room = mapped(t, margined);
        bool free = contains(screen, room) && ground && contains(ground->bounds, room);
        // Other texts count with their whole line boxes: the gap a page leaves between two
        // texts is not room.
        for (std::size_t j = 0; free && j < texts.size(); ++j)
            if (j != i && near(reach, texts[j].text->contentBounds(), 0)) free = false;
        // Pictures and codes count against its whole line box: the marks above and below a
        // Thai line are ink, and would touch them.
        const eng::Rect line = mapped(t, {wider.x, box.y, wider.width, box.height});
        for (const auto& s : shown)
            if (free && &s != ground && s.node != &t &&
                (s.node->kind() != eng::NodeKind::Text || isPicture(*s.node)) && filled(*s.node, s.alpha) &&
                s.order > (ground ? ground->order : 0) && near(line, s.bounds, 0))
                free = false;
        if (free) {
            std::ostringstream out;
            out << name << " is cut at " << std::lround(box.width)
                << " units though the room past its end is free";
            faults.push_back(out.str());
        }
    }
    return faults;
}

std::vector<std::string> keyboardFaults(const eng::Stage& stage, const eng::Group& page,
                                        const eng::Node& focused, double keyboardTop, double ceiling) {
    std::vector<std::string> faults;
    const eng::Rect field = focused.contentBounds();
    if (field.bottom() > keyboardTop + kSlack)
        faults.push_back("the focused field " + quoted(focused) + " is under the keyboard");
    if (field.top() < ceiling - kSlack)
        faults.push_back("the focused field " + quoted(focused) + " is under the navigation bar");
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        const auto* button = dynamic_cast<const eng::Button*>(v.node);
        if (!button || v.inOverlay || !inside(v.node, page)) return;
        const eng::Rect box = v.node->contentBounds();
        if (box.bottom() > keyboardTop + kSlack && box.top() < keyboardTop - kSlack) {
            std::ostringstream out;
            out << "the button " << quoted(*v.node) << " is half under the keyboard ("
                << std::lround(box.top()) << " to " << std::lround(box.bottom()) << ")";
            faults.push_back(out.str());
        }
    });
    return faults;
}

}  // namespace velora::testing
