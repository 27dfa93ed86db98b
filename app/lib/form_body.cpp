/*
 * Turns a field record into the text of a form request. Fields keeps names unique and in order,
 * wireText() gives each value its text or nothing, and encodeFormBody() joins those that have one.
 */
#include "lib/form_body.h"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/percent_codec.h"

namespace velora {

std::optional<std::string> plainDecimal(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return std::string("0");  // also -0
    // Whole values print as integers, 12.0 as "12"; the bound stays below 2^63, where the cast
    // would be undefined.
    if (std::trunc(value) == value && std::fabs(value) < 9.2e18)
        return plainDecimal(static_cast<std::int64_t>(value));
    // Fixed notation can be long: 309 digits for the largest double, 326 characters for 5e-324.
    std::array<char, 400> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    if (ec != std::errc{}) return std::nullopt;
    return std::string(buf.data(), end);
}

std::string plainDecimal(std::int64_t value) { return std::to_string(value); }

bool FieldValue::absent() const { return std::holds_alternative<std::monostate>(v_); }

std::optional<std::string> FieldValue::wireText() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&v_)) return plainDecimal(*i);
    if (auto* d = std::get_if<double>(&v_)) return plainDecimal(*d);
    return std::nullopt;
}

Fields::Fields(std::initializer_list<Item> items) {
    for (const auto& item : items) set(item.first, item.second);
}

Fields& Fields::set(std::string name, FieldValue value) {
    for (auto& item : items_) {
        if (item.first == name) {
            item.second = std::move(value);
            return *this;
        }
    }
    items_.emplace_back(std::move(name), std::move(value));
    return *this;
}

// The pointer may dangle after a set() that adds a name, since the vector can reallocate.
const FieldValue* Fields::find(std::string_view name) const {
    for (const auto& item : items_)
        if (item.first == name) return &item.second;
    return nullptr;
}

std::string encodeFormBody(const Fields& fields) {
    std::string body;
    for (const auto& [name, value] : fields.items()) {
        auto wire = value.wireText();
        // Skips non-finite numbers as well as absent values; empty text is still sent, as
        // "name=&".
        if (!wire) continue;
        body += eng::formEncode(name);
        body += '=';
        body += eng::formEncode(*wire);
        body += '&';
    }
    return body;
}

}  // namespace velora
