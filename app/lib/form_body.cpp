#include "lib/form_body.h"

#include <array>
#include <charconv>
#include <cmath>

namespace velora {

std::optional<std::string> plainDecimal(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return std::string("0");  // also -0
    if (std::trunc(value) == value && std::fabs(value) < 9.2e18)
        return plainDecimal(static_cast<std::int64_t>(value));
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

const FieldValue* Fields::find(std::string_view name) const {
    for (const auto& item : items_)
        if (item.first == name) return &item.second;
    return nullptr;
}

std::string formEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
                    c == '-' || c == '.' || c == '_';
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string formDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string encodeFormBody(const Fields& fields) {
    std::string body;
    for (const auto& [name, value] : fields.items()) {
        auto wire = value.wireText();
        if (!wire) continue;
        body += formEncode(name);
        body += '=';
        body += formEncode(*wire);
        body += '&';
    }
    return body;
}

std::vector<std::pair<std::string, std::string>> parseFormBody(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> out;
    while (!body.empty()) {
        auto amp = body.find('&');
        std::string_view part = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (part.empty()) continue;
        auto eq = part.find('=');
        if (eq == std::string_view::npos)
            out.emplace_back(formDecode(part), std::string());
        else
            out.emplace_back(formDecode(part.substr(0, eq)), formDecode(part.substr(eq + 1)));
    }
    return out;
}

}  // namespace velora
