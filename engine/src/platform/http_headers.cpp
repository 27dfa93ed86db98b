/*
 * Looks up a header by name, ignoring case, and returns a copy of the first matching value or
 * nullopt if there is none.
 */
#include <cctype>

#include "engine/http.h"

namespace eng {

std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name) {
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        // The lengths are equal here, so one index serves both names.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    for (const auto& [key, value] : headers)
        if (same(key, name)) return value;
    return std::nullopt;
}

}  // namespace eng
