/*
 * Converts between form-encoded text and plain strings, splits a form body into name and value
 * pairs, and looks up headers by name. parseFormBody() cuts the body at its separators first and
 * only then decodes the pieces.
 */
#include "engine/http.h"

#include <cctype>

namespace eng {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Compares names without regard to case and returns the first match. The casts matter because
// tolower is undefined for negative char values.
std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name) {
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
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

std::string formDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // Output is not scanned again, so "%2B" gives a literal plus and not a space.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // "%41" becomes 4 * 16 + 1 = 65, the letter A.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;  // a stray "%" stays as it is
        }
    }
    return out;
}

// Works byte by byte, so a two-byte UTF-8 "é" becomes "%C3%A9". A space becomes "%20", not "+";
// formDecode() reads both.
std::string formEncode(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parseFormBody(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const auto piece = body.substr(start, end - start);
        // Empty pieces are skipped: "a=1&&b" yields a with "1" and b with an empty value.
        if (!piece.empty()) {
            // Only the first "=" separates, so "k=a=b" has the value "a=b". An encoded "%26" or
            // "%3D" survives the splitting because decoding comes after.
            const std::size_t eq = piece.find('=');
            if (eq == std::string_view::npos)
                fields.emplace_back(formDecode(piece), std::string());
            else
                fields.emplace_back(formDecode(piece.substr(0, eq)), formDecode(piece.substr(eq + 1)));
        }
        start = end + 1;
    }
    return fields;
}

}  // namespace eng
