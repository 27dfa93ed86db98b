// The web service's request body: an ordered field record (name -> text, number or absent)
// and its application/x-www-form-urlencoded form, "name=value&" for every present field.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace velora {

// Plain decimal text of a number: no exponent, no trailing zeros ("12", "0.5", "-3.25").
// Not-a-number and infinities have no decimal form: nullopt.
std::optional<std::string> plainDecimal(double value);
std::string plainDecimal(std::int64_t value);

// One field value: a text, a whole number, a decimal number, or absent.
class FieldValue {
public:
    FieldValue() = default;  // absent
    FieldValue(std::nullopt_t) {}
    FieldValue(const char* text) : v_(std::string(text ? text : "")) {
        if (!text) v_ = std::monostate{};
    }
    FieldValue(std::string text) : v_(std::move(text)) {}
    FieldValue(std::string_view text) : v_(std::string(text)) {}
    FieldValue(const std::optional<std::string>& text) {
        if (text) v_ = *text;
    }
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    FieldValue(T n) : v_(static_cast<std::int64_t>(n)) {}
    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    FieldValue(T d) : v_(static_cast<double>(d)) {}

    bool absent() const;
    // The text sent on the wire; nullopt when the field is left out.
    std::optional<std::string> wireText() const;

    bool operator==(const FieldValue&) const = default;

private:
    std::variant<std::monostate, std::string, std::int64_t, double> v_;
};

// Field record in the caller's order. Setting a name again replaces its value in place.
class Fields {
public:
    using Item = std::pair<std::string, FieldValue>;

    Fields() = default;
    Fields(std::initializer_list<Item> items);

    Fields& set(std::string name, FieldValue value);
    const FieldValue* find(std::string_view name) const;
    const std::vector<Item>& items() const { return items_; }

private:
    std::vector<Item> items_;
};

// "name=value&" for every present field, in order, each name and value encoded with
// eng::formEncode; absent fields are left out. eng::parseFormBody reads it back.
std::string encodeFormBody(const Fields& fields);

}  // namespace velora
