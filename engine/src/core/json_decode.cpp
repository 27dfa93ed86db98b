#include "engine/json_decode.h"

namespace eng {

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

DecodedJson decodeJson(std::string_view text, int maxDepth) {
    DecodedJson out;
    if (text.empty()) {
        out.problem = "empty reply";
        return out;
    }
    if (jsonNestingDepth(text, maxDepth + 1) > maxDepth) {
        out.problem = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return out;
    }
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        out.problem = "not JSON";
        return out;
    }
    out.value = std::move(value);
    return out;
}

}  // namespace eng
