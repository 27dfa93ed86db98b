// Tolerant reads of decoded replies: a missing field, a field of the wrong JSON type or a
// value that is not a record at all reads as "absent" (nullopt / false), never as a crash.
// Every reader of a reply goes through these.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velora::jr {

using nlohmann::json;

inline bool isRecord(const json& v) { return v.is_object(); }
inline bool isList(const json& v) { return v.is_array(); }

// The field when v is a record holding it, otherwise nullptr.
inline const json* field(const json& v, std::string_view key) {
    if (!v.is_object()) return nullptr;
    auto it = v.find(key);
    return it == v.end() ? nullptr : &*it;
}

inline bool has(const json& v, std::string_view key) { return field(v, key) != nullptr; }

// A text field; anything but a JSON string is absent.
inline std::optional<std::string> text(const json& v, std::string_view key) {
    const json* f = field(v, key);
    if (!f || !f->is_string()) return std::nullopt;
    return f->get<std::string>();
}

// A text field, or `fallback` when absent.
inline std::string textOr(const json& v, std::string_view key, std::string fallback = {}) {
    auto t = text(v, key);
    return t ? *t : std::move(fallback);
}

// A field shown as text: strings as they are, numbers in plain decimal, booleans as
// "true"/"false"; records, lists and null are absent. For servers that send ids either way:
// a whole number keeps its exact digits whatever its size (beyond 64 bits the decoder
// keeps them as a text).
std::optional<std::string> asText(const json& v, std::string_view key);

// A numeric field; anything but a JSON number (a text "1" included) is absent.
inline std::optional<double> number(const json& v, std::string_view key) {
    const json* f = field(v, key);
    if (!f || !f->is_number()) return std::nullopt;
    return f->get<double>();
}

// True only when the field is a JSON number equal to `expected`.
inline bool numberIs(const json& v, std::string_view key, double expected) {
    auto n = number(v, key);
    return n && *n == expected;
}

// A nested record; nullptr when absent or not a record.
inline const json* record(const json& v, std::string_view key) {
    const json* f = field(v, key);
    return f && f->is_object() ? f : nullptr;
}

// The top-level `status` text (absent when missing or not a text).
inline std::optional<std::string> status(const json& v) { return text(v, "status"); }
inline bool statusIs(const json& v, std::string_view expected) {
    auto s = status(v);
    return s && *s == expected;
}
// A list reply: no top-level `status` (a plain list, or a record without one).
inline bool hasStatus(const json& v) { return has(v, "status"); }

// The date text of a date record field ({"date": "..."}), absent otherwise.
inline std::optional<std::string> dateText(const json& v, std::string_view key) {
    const json* r = record(v, key);
    return r ? text(*r, "date") : std::nullopt;
}

}  // namespace velora::jr
