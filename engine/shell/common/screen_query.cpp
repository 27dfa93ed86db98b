/*
 * Finds things on a stage by what they show and describes the whole screen as JSON. Every query
 * walks the visible nodes afresh, ignores fully transparent ones and keeps no state between calls.
 * Searches let a later match replace an earlier one, since later nodes lie higher. Web views are
 * handled apart from ordinary text nodes: their links can be found with a box of their own, while
 * the page text can only be tested for or dumped as a whole.
 */
#include "shell/screen_query.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/webview.h"

namespace shell {

namespace {
// An empty suffix matches every string.
bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// What a node shows for matching: a text's words, a field's placeholder and its text (a
// secure field only as drawn, so a password cannot be found by its value).
std::vector<std::string_view> shownTexts(const eng::Node& node) {
    if (node.kind() == eng::NodeKind::Text) return {static_cast<const eng::Text&>(node).text()};
    if (node.kind() == eng::NodeKind::TextField) {
        const auto& field = static_cast<const eng::TextField&>(node);
        std::vector<std::string_view> shown{field.placeholder()};
        if (!field.secure()) shown.push_back(field.text());
        return shown;
    }
    return {};
}

// The walk cannot stop at the first hit, because a node further on may cover it.
template <class Match>
std::optional<Found> topmost(const eng::Stage& stage, Match match) {
    std::optional<Found> found;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.alpha > 0 && match(*v.node)) found = Found{v.node, v.bounds};  // later = higher
    });
    return found;
}

// The links a web view shows, each with its canvas box cut to the view's visible box.
std::vector<std::pair<std::string, eng::Rect>> shownLinks(const eng::WebView& view,
                                                          const eng::Rect& viewBox) {
    std::vector<std::pair<std::string, eng::Rect>> shown;
    for (const auto& link : view.links()) {
        // Link boxes are measured from the view's top left corner, but local points are relative
        // to its anchor. In a view 400 wide with anchor 0.5, a link at x = 30 has the local x 30 -
        // 200 = -170.
        const eng::Point a = view.localToCanvas(
            {link.box.x - view.anchorX() * view.width(), link.box.y - view.anchorY() * view.height()});
        const eng::Point b = view.localToCanvas({link.box.right() - view.anchorX() * view.width(),
                                                 link.box.bottom() - view.anchorY() * view.height()});
        // A mirrored view can swap the two corners, so the box is rebuilt from the smaller
        // coordinate and the absolute difference: corners at x = 300 and x = 100 give x = 100 and
        // width 200.
        const eng::Rect box =
            eng::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)}
                .intersected(viewBox);
        // Links lying wholly outside the visible box are dropped, so a search cannot return a
        // place where nothing is seen.
        if (!box.empty()) shown.emplace_back(link.text, box);
    }
    return shown;
}

// Custom covers more than web views, so the kind check only narrows the candidates and the cast
// decides. Null means it is some other node.
const eng::WebView* asWebView(const eng::Node& node) {
    return node.kind() == eng::NodeKind::Custom ? dynamic_cast<const eng::WebView*>(&node) : nullptr;
}

// The topmost web-view link showing `text` (exactly, or as part of it when not `exact`).
std::optional<Found> findLink(const eng::Stage& stage, std::string_view text, bool exact) {
    std::optional<Found> found;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        const eng::WebView* view = asWebView(*v.node);
        if (!view || !(v.alpha > 0)) return;
        for (const auto& [shown, box] : shownLinks(*view, v.bounds))
            if (exact ? shown == text : shown.find(text) != std::string::npos) found = Found{v.node, box};
    });
    return found;
}

// Tries four searches in order: a node with exactly this text, a link with exactly it, a node
// containing it, a link containing it. With "Save" on screen and "Save as" above it, "Save"
// therefore finds the exact one although the other is higher. With fieldsOnly both link searches
// are skipped.
std::optional<Found> findShowing(const eng::Stage& stage, std::string_view text, bool fieldsOnly) {
    auto candidate = [&](const eng::Node& node) {
        return !fieldsOnly || node.kind() == eng::NodeKind::TextField;
    };
    auto exact = topmost(stage, [&](const eng::Node& node) {
        if (!candidate(node)) return false;
        for (auto shown : shownTexts(node))
            if (shown == text) return true;
        return false;
    });
    if (!exact && !fieldsOnly && !text.empty()) exact = findLink(stage, text, true);
    // Empty text stops here, because it is contained in every string and the looser search would
    // match any node that shows text.
    if (exact || text.empty()) return exact;
    auto containing = topmost(stage, [&](const eng::Node& node) {
        if (!candidate(node)) return false;
        for (auto shown : shownTexts(node))
            if (shown.find(text) != std::string_view::npos) return true;
        return false;
    });
    if (!containing && !fieldsOnly) containing = findLink(stage, text, false);
    return containing;
}

// Two decimals keep the dump short: 12.3456 becomes 12.35.
double round2(double v) { return std::round(v * 100) / 100; }

// The entry arrives with its own keys, and the ordered JSON type keeps insertion order, so the box
// always comes last.
nlohmann::ordered_json boxed(nlohmann::ordered_json entry, const eng::Rect& r) {
    entry["x"] = round2(r.x);
    entry["y"] = round2(r.y);
    entry["w"] = round2(r.width);
    entry["h"] = round2(r.height);
    return entry;
}
}  // namespace

std::optional<Found> findText(const eng::Stage& stage, std::string_view text) {
    return findShowing(stage, text, false);
}

// Accepts more than findText does. Words in the running text of a web page count as shown, though
// there is no box to return for them. Finding a place to tap still needs findText.
bool showsText(const eng::Stage& stage, std::string_view text) {
    if (findText(stage, text)) return true;
    bool shown = false;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        const eng::WebView* view = asWebView(*v.node);
        if (view && v.alpha > 0 && view->text().find(text) != std::string::npos) shown = true;
    });
    return shown;
}

// Matches the end of the file name, so "back.png" finds "icons/back.png" but also "playback.png".
// A longer ending such as "/back.png" tells them apart.
std::optional<Found> findImage(const eng::Stage& stage, std::string_view name) {
    return topmost(stage, [&](const eng::Node& node) {
        return node.kind() == eng::NodeKind::Image &&
               endsWith(static_cast<const eng::Image&>(node).file(), name);
    });
}

// Looks at a field's placeholder as well as its content; a secure field can be found by its
// placeholder only.
std::optional<Found> findField(const eng::Stage& stage, std::string_view text) {
    return findShowing(stage, text, true);
}

// Entries follow the order of the walk, lowest node first, so where boxes overlap the later entry
// of a list is on top.
nlohmann::ordered_json dumpScreen(const eng::Stage& stage) {
    auto texts = nlohmann::ordered_json::array();
    auto images = nlohmann::ordered_json::array();
    auto fields = nlohmann::ordered_json::array();
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (!(v.alpha > 0)) return;
        switch (v.node->kind()) {
            case eng::NodeKind::Text:
                // The doubled braces matter: a list of key and value pairs becomes a JSON object,
                // ready for boxed to add to.
                texts.push_back(boxed({{"text", static_cast<const eng::Text&>(*v.node).text()}}, v.bounds));
                break;
            case eng::NodeKind::Image:
                images.push_back(boxed({{"file", static_cast<const eng::Image&>(*v.node).file()}}, v.bounds));
                break;
            case eng::NodeKind::TextField: {
                const auto& f = static_cast<const eng::TextField&>(*v.node);
                // A secure field gives its drawn form here, so the dump does not carry the value
                // typed into it.
                fields.push_back(boxed({{"placeholder", f.placeholder()},
                                        {"text", f.secure() ? f.displayText() : f.text()},
                                        {"secure", f.secure()}},
                                       v.bounds));
                break;
            }
            case eng::NodeKind::Custom:
                if (const eng::WebView* view = asWebView(*v.node)) {
                    // The page's text as one entry over the view, then each link it shows.
                    texts.push_back(boxed({{"text", view->text()}}, v.bounds));
                    for (const auto& [text, box] : shownLinks(*view, v.bounds))
                        texts.push_back(boxed({{"text", text}}, box));
                }
                break;
            default:
                break;
        }
    });
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["texts"] = std::move(texts);
    out["images"] = std::move(images);
    out["fields"] = std::move(fields);
    return out;
}

}  // namespace shell
