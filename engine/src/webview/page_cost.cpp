#include "page_cost.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

namespace eng::web {

namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (auto n : names)
        if (name == n) return true;
    return false;
}

// Void elements and elements that close themselves when a sibling of their kind opens.
bool notCounted(std::string_view name) {
    return isOneOf(name,
                   {"area",    "base",  "br",     "col",   "embed", "hr",    "img",    "input",    "link",
                    "meta",    "param", "source", "track", "wbr",   "p",     "li",     "dt",       "dd",
                    "tr",      "td",    "th",     "thead", "tbody", "tfoot", "option", "optgroup", "colgroup",
                    "caption", "rb",    "rt",     "rtc",   "rp",    "html",  "head",   "body"});
}

// Elements whose content is text up to their own end tag.
bool holdsText(std::string_view name) { return isOneOf(name, {"script", "style", "textarea", "title"}); }

bool isForeign(std::string_view name) { return name == "svg" || name == "math"; }

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':'; }
bool space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The ">" that ends a tag whose name ends at `pos`: a quoted attribute value may hold ">".
std::size_t tagEnd(std::string_view html, std::size_t pos) {
    while (pos < html.size()) {
        const char c = html[pos];
        if (c == '>') return pos;
        ++pos;
        if (c != '=') continue;
        while (pos < html.size() && space(html[pos])) ++pos;
        if (pos < html.size() && (html[pos] == '"' || html[pos] == '\'')) {
            const auto quote = html.find(html[pos], pos + 1);
            if (quote == std::string_view::npos) return quote;
            pos = quote + 1;
        }
    }
    return std::string_view::npos;
}

// Where the end tag "</name" (any case) begins at or after `pos`.
std::size_t endTag(std::string_view html, std::size_t pos, std::string_view name) {
    while ((pos = html.find("</", pos)) != std::string_view::npos) {
        std::size_t k = 0;
        while (k < name.size() && pos + 2 + k < html.size() &&
               std::tolower(static_cast<unsigned char>(html[pos + 2 + k])) == name[k])
            ++k;
        if (k == name.size()) return pos;
        pos += 2;
    }
    return std::string_view::npos;
}

// Walks the tags of `html`; `onTag` hears each start tag's name (lower case) and whether
// it is counted for depth, and the depth it opens; it returns false to stop.
template <typename OnTag>
void walkTags(std::string_view html, OnTag onTag) {
    int depth = 0;
    int foreign = 0;  // inside svg or math, "/>" closes an element
    std::size_t i = 0;
    std::string name;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        if (html.substr(i, 4) == "<!--") {
            const auto end = html.find("-->", i + 4);
            if (end == std::string_view::npos) break;
            i = end + 3;
            continue;
        }
        const bool closing = i + 1 < html.size() && html[i + 1] == '/';
        const std::size_t start = i + (closing ? 2 : 1);
        std::size_t stop = start;
        while (stop < html.size() && nameChar(html[stop])) ++stop;
        if (stop == start) {  // "<!DOCTYPE ...>", "<?xml ...>" or a lone "<" in text
            const bool declaration = start < html.size() && (html[start] == '!' || html[start] == '?');
            const auto end = declaration ? html.find('>', start) : i;
            if (end == std::string_view::npos) break;
            i = end + 1;
            continue;
        }
        const auto close = tagEnd(html, stop);
        if (close == std::string_view::npos) break;
        name.assign(html.substr(start, stop - start));
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        i = close + 1;
        if (closing) {
            if (isForeign(name) && foreign > 0) --foreign;
            if (!notCounted(name) && !holdsText(name) && depth > 0) --depth;
            continue;
        }
        if (holdsText(name)) {
            if (!onTag(name, depth)) return;
            const auto end = endTag(html, i, name);
            if (end == std::string_view::npos) break;
            i = end;
            continue;
        }
        const bool selfClosed = (foreign > 0 || isForeign(name)) && html[close - 1] == '/';
        if (!notCounted(name) && !selfClosed) {
            if (isForeign(name)) ++foreign;
            ++depth;
        }
        if (!onTag(name, depth)) return;
    }
}

}  // namespace

int htmlNestingDepth(std::string_view html, int stopAt) {
    int deepest = 0;
    walkTags(html, [&](const std::string&, int depth) {
        deepest = std::max(deepest, depth);
        return deepest < stopAt;
    });
    return std::min(deepest, stopAt);
}

int countPageElements(std::string_view html, int stopAt) {
    int elements = 0;
    walkTags(html, [&](const std::string&, int) { return ++elements < stopAt; });
    return elements;
}

std::optional<std::string> pageRefusal(std::string_view html) {
    if (htmlNestingDepth(html, kMaxPageDepth + 1) > kMaxPageDepth)
        return "page nested deeper than " + std::to_string(kMaxPageDepth) + " levels";
    if (countPageElements(html, kMaxPageElements + 1) > kMaxPageElements)
        return "page of more than " + std::to_string(kMaxPageElements) + " elements";
    return std::nullopt;
}

}  // namespace eng::web
