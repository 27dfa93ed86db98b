/*
 * Turns bytes into percent escapes and back, for URLs and for form bodies. One encode and one
 * decode do the work, and the public functions choose which bytes stay as they are, how a space is
 * written and whether a malformed escape is an error. parseFormBody splits the body before
 * decoding, so an escaped "&" or "=" stays part of its name or value.
 */
#include "engine/percent_codec.h"

namespace eng {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isAsciiAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

template <typename Keeps>
std::string encode(std::string_view text, Keeps keeps, bool spaceAsPlus) {
    std::string out;
    // At worst each byte becomes three, so the string never has to grow.
    out.reserve(text.size() * 3);
    // The byte must be unsigned: a negative char would give a negative index after the shift
    // below. "é", bytes C3 A9, becomes "%C3%A9".
    for (unsigned char c : text) {
        if (keeps(c)) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ' && spaceAsPlus) {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHexDigits[c >> 4]);
            out.push_back(kHexDigits[c & 0xF]);
        }
    }
    return out;
}

// Nothing when `strict` and an escape is malformed; else such a "%" is kept as a byte.
std::optional<std::string> decode(std::string_view text, bool strict) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c != '%') {
            out.push_back(c);
        } else if (i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter "A". The two digits are then skipped, so a
            // decoded "%" or "+" is not decoded again.
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else if (strict) {
            return std::nullopt;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string urlEncode(std::string_view text) {
    return encode(
        text, [](unsigned char c) { return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; },
        false);
}

std::string formEncode(std::string_view text) {
    return encode(
        text, [](unsigned char c) { return isAsciiAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_'; },
        true);
}

// Without strict, decode always returns a string, so the result can be read unchecked.
std::string formDecode(std::string_view text) { return *decode(text, false); }

std::optional<std::string> formDecodeStrict(std::string_view text) { return decode(text, true); }

std::vector<std::pair<std::string, std::string>> parseFormBody(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // When the last piece is done, start becomes size + 1 and the loop ends. An empty body yields
    // no fields.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const auto piece = body.substr(start, end - start);
        // Empty pieces are skipped: "a=1&&b" gives a with "1" and b with an empty value. Repeated
        // names are all kept, in order.
        if (!piece.empty()) {
            const std::size_t eq = piece.find('=');
            // Only the first "=" separates, so "k=a=b" gives k the value "a=b".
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
