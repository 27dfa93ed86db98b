#include "engine/json_decode.h"

#include <vector>

namespace eng {

namespace {

using nlohmann::json;

// A number written as a whole number (an optional minus and digits only), whatever its length.
bool isWholeNumberText(const json::string_t& text) {
    const std::size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
    return text.size() > first && text.find_first_not_of("0123456789", first) == std::string::npos;
}

// Builds values from the parser's events as its own builder does (a repeated key keeps its
// last value), except that a whole number beyond 64 bits keeps its digits as a text (the
// parser would round it to a double: an id of twenty digits must come back as it came),
// and, given `entry`, the entries of a list at the top are handed over one by one.
class EntryBuilder {
public:
    explicit EntryBuilder(const std::function<void(const json&)>& entry) : hand_(entry) {}

    json value;  // the whole value, or an empty list when the text is a list

    bool null() { return add(nullptr); }
    bool boolean(bool v) { return add(v); }
    bool number_integer(json::number_integer_t v) { return add(v); }
    bool number_unsigned(json::number_unsigned_t v) { return add(v); }
    bool number_float(json::number_float_t v, const json::string_t& written) {
        if (isWholeNumberText(written)) return add(json(written));
        return add(v);
    }
    bool string(json::string_t& v) { return add(std::move(v)); }
    bool binary(json::binary_t& v) { return add(json::binary(std::move(v))); }
    bool key(json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) {
        if (!topSeen_ && hand_) {
            topSeen_ = true;
            topList_ = true;
            value = json::array();
            return true;
        }
        return open(json::array());
    }
    bool end_object() { return close(); }
    bool end_array() {
        if (open_.empty() && topList_) return true;  // the top list itself
        return close();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // Where a new value goes: into the open list or record, else it is an entry of the top
    // list, else the top value itself.
    json* place(json&& v) {
        if (!open_.empty()) {
            json& parent = *open_.back();
            if (parent.is_array()) {
                parent.push_back(std::move(v));
                return &parent.back();
            }
            json& slot = parent[key_];
            slot = std::move(v);
            return &slot;
        }
        if (topList_) {
            entry_ = std::move(v);
            return &entry_;
        }
        topSeen_ = true;
        value = std::move(v);
        return &value;
    }
    bool add(json&& v) {
        const bool isEntry = open_.empty() && topList_;
        place(std::move(v));
        if (isEntry) hand();
        return true;
    }
    bool open(json&& v) {
        open_.push_back(place(std::move(v)));
        return true;
    }
    bool close() {
        open_.pop_back();
        if (open_.empty() && topList_) hand();
        return true;
    }
    void hand() {
        hand_(entry_);
        entry_ = nullptr;
    }

    const std::function<void(const json&)>& hand_;
    std::vector<json*> open_;
    json entry_;
    std::string key_;
    bool topSeen_ = false;
    bool topList_ = false;
};

}  // namespace

int jsonNestingDepth(std::string_view text, int stopAt) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // an escaped character never ends the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest >= stopAt) return stopAt;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

namespace {

// The checks before any parse: false, with the problem, for a text not to be parsed at all.
bool parseable(std::string_view text, int maxDepth, DecodedJson& out) {
    if (text.empty()) {
        out.problem = "empty reply";
        return false;
    }
    if (jsonNestingDepth(text, maxDepth + 1) > maxDepth) {
        out.problem = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    return true;
}

}  // namespace

DecodedJson decodeJsonEntries(std::string_view text, const std::function<void(const nlohmann::json&)>& entry,
                              int maxDepth) {
    DecodedJson out;
    if (!parseable(text, maxDepth, out)) return out;
    EntryBuilder builder(entry);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &builder)) {
        out.problem = "not JSON";
        return out;
    }
    out.value = std::move(builder.value);
    return out;
}

DecodedJson decodeJson(std::string_view text, int maxDepth) { return decodeJsonEntries(text, {}, maxDepth); }

}  // namespace eng
