// `isempty`: true when a value is absent or the empty text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velora {

inline bool isempty(const std::optional<std::string>& value) { return !value || value->empty(); }
inline bool isempty(std::string_view value) { return value.empty(); }
inline bool isempty(const char* value) { return !value || !*value; }
// A decoded value: null and "" are empty; any other value (0, false, {} included) is not.
inline bool isempty(const nlohmann::json& value) {
    return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty());
}
// A field of a decoded record: absent when missing.
inline bool isempty(const nlohmann::json& record, std::string_view key) {
    if (!record.is_object()) return true;
    auto it = record.find(key);
    return it == record.end() || isempty(*it);
}

}  // namespace velora
