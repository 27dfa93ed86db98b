#include "shell/screen_query.h"

#include <cmath>
#include <string>
#include <vector>

namespace shell {

namespace {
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

template <class Match>
std::optional<Found> topmost(const eng::Stage& stage, Match match) {
    std::optional<Found> found;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.alpha > 0 && match(*v.node)) found = Found{v.node, v.bounds};  // later = higher
    });
    return found;
}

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
    if (exact || text.empty()) return exact;
    return topmost(stage, [&](const eng::Node& node) {
        if (!candidate(node)) return false;
        for (auto shown : shownTexts(node))
            if (shown.find(text) != std::string_view::npos) return true;
        return false;
    });
}

double round2(double v) { return std::round(v * 100) / 100; }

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

bool showsText(const eng::Stage& stage, std::string_view text) { return findText(stage, text).has_value(); }

std::optional<Found> findImage(const eng::Stage& stage, std::string_view name) {
    return topmost(stage, [&](const eng::Node& node) {
        return node.kind() == eng::NodeKind::Image &&
               endsWith(static_cast<const eng::Image&>(node).file(), name);
    });
}

std::optional<Found> findField(const eng::Stage& stage, std::string_view text) {
    return findShowing(stage, text, true);
}

nlohmann::ordered_json dumpScreen(const eng::Stage& stage) {
    auto texts = nlohmann::ordered_json::array();
    auto images = nlohmann::ordered_json::array();
    auto fields = nlohmann::ordered_json::array();
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (!(v.alpha > 0)) return;
        switch (v.node->kind()) {
            case eng::NodeKind::Text:
                texts.push_back(boxed({{"text", static_cast<const eng::Text&>(*v.node).text()}}, v.bounds));
                break;
            case eng::NodeKind::Image:
                images.push_back(boxed({{"file", static_cast<const eng::Image&>(*v.node).file()}}, v.bounds));
                break;
            case eng::NodeKind::TextField: {
                const auto& f = static_cast<const eng::TextField&>(*v.node);
                fields.push_back(boxed({{"placeholder", f.placeholder()},
                                        {"text", f.secure() ? f.displayText() : f.text()},
                                        {"secure", f.secure()}},
                                       v.bounds));
                break;
            }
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
