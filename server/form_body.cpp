/*
 * Splits a form body on & and =, then decodes each half; one bad half discards the whole result.
 */
#include "form_body.h"

#include "engine/percent_codec.h"

namespace store {

std::optional<Fields> parseFormBody(std::string_view body) {
    Fields fields;
    size_t pos = 0;
    while (pos <= body.size()) {
        size_t end = body.find('&', pos);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(pos, end - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string_view rawName = pair.substr(0, eq);
            std::string_view rawValue =
                eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
            // Decoding comes after splitting, so an escaped %26 or %3D stays data: a=1%262 gives a
            // the value 1&2.
            auto name = eng::formDecodeStrict(rawName);
            auto value = eng::formDecodeStrict(rawValue);
            if (!name || !value || name->empty()) return std::nullopt;
            fields[*name] = *value;
        }
        pos = end + 1;
    }
    return fields;
}

}  // namespace store
