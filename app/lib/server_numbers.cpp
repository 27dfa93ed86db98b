/*
 * Reads server values through a chain of tests and gives up, with nullopt or the no-figure mark,
 * at the first one that fails. Amounts that parse end in figureOf, which applies the sign and
 * digit limits. Member ids in text pass through a UTF-8 decoder, while numeric ones are written
 * out as plain digits. Nothing is kept between calls.
 */
#include "lib/server_numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lib/json_read.h"

namespace velora {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// How many digits a decimal text needs when written out: those of its whole part from the
// first that is not 0, and those of its fraction up to the last that is not 0: "12.50"
// needs 3, "0.001" needs 3, "1000" needs 4.
int digitsWritten(std::string_view text) {
    std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    int count = 0;
    bool begun = false;
    for (char c : whole) {
        // Skips a sign or blanks, which the text may still carry here.
        if (!isDigit(c)) continue;
        if (c != '0') begun = true;
        if (begun) ++count;
    }
    std::size_t last = fraction.find_last_not_of('0');
    // Zeros right after the point count: in "0.001" the last non-zero digit is at index 2 of the
    // fraction, which adds 3.
    if (last != std::string_view::npos) count += static_cast<int>(last + 1);
    return count;
}

Figure noFigure() { return Figure{kNoFigure, std::nullopt}; }

// The figure of a value already known to be `value`, whose plain decimal form is `written`.
Figure figureOf(double value, std::string_view written, std::string shown) {
    // The digits are counted on the written form, because the double may already be rounded.
    // "1234567890123.45" has 15 and passes; "1234567890123.456" has 16 and gives no figure.
    // Negative zero is not below 0, so it passes.
    if (!std::isfinite(value) || value < 0 || digitsWritten(written) > kFigureDigits) return noFigure();
    return Figure{std::move(shown), value};
}

}  // namespace

std::optional<double> readDecimal(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int digits = 0, points = 0;
    for (char c : text) {
        if (isDigit(c))
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    // At least one digit is certain from here on, so `front()` and `back()` below have a character
    // to read.
    if (digits == 0 || points > 1) return std::nullopt;
    // from_chars wants a digit before the point.
    std::string plain = text.front() == '.' ? "0" + std::string(text) : std::string(text);
    if (plain.back() == '.') plain.pop_back();
    double value = 0;
    auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A number too large for a double comes back as an error, and the end check demands that the
    // whole text was used.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::string> memberIdFromText(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::uint32_t code = lead;
        // The tests run from the highest lead byte down. 0xF5 to 0xFF miss this one and land in
        // the next, which gives them length 0, the mark for an invalid lead.
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else if (lead >= 0xE0) {
            length = lead <= 0xEF ? 3 : 0;
            code = lead & 0x0Fu;
        } else if (lead >= 0xC2) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0x80) {
            length = 0;  // a continuation byte or an overlong lead
        }
        if (length == 0 || i + length > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return std::nullopt;
            // Each continuation byte adds six bits: E0 B8 81 gives 0, then 0x38, then 0xE01, one
            // Thai letter.
            code = (code << 6) | (next & 0x3Fu);
        }
        // Indexed by length, the smallest code that needs that many bytes: E0 80 80 decodes to 0,
        // below 0x800, so it is refused.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return std::nullopt;  // control characters
        i += length;
    }
    // Counts code points, not bytes: 64 Thai letters take 192 bytes and still fit.
    if (characters == 0 || characters > kMemberIdMostCharacters) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> memberIdText(const nlohmann::json& value) {
    if (value.is_string()) return memberIdFromText(value.get_ref<const std::string&>());
    // Comes before the integer test, which is also true for unsigned values; one above the int64
    // range would come out wrong there.
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) {
        // From 2^53 on, a double no longer names one whole number.
        const double d = value.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 9007199254740992.0)
            return std::nullopt;
        return std::to_string(static_cast<std::int64_t>(d));
    }
    return std::nullopt;
}

std::optional<std::string> memberIdText(const nlohmann::json& record, std::string_view key) {
    const nlohmann::json* f = jr::field(record, key);
    return f ? memberIdText(*f) : std::nullopt;
}

Figure readFigure(const nlohmann::json& value) {
    // The explicit optional selects the text overload; a plain string could also convert to json.
    if (value.is_string()) return readFigure(std::optional<std::string>(value.get<std::string>()));
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto n = value.get<std::int64_t>();
        const std::string text = std::to_string(n);
        return figureOf(static_cast<double>(n), text, text);
    }
    if (value.is_number_unsigned()) {
        const std::string text = std::to_string(value.get<std::uint64_t>());
        return figureOf(value.get<double>(), text, text);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d)) return noFigure();
        // The shortest plain decimal that reads back as the same double.
        std::array<char, 400> buffer{};
        // Fixed form avoids an exponent, and 400 characters hold even the 309 digits of the
        // largest double.
        auto [end, error] =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), d, std::chars_format::fixed);
        if (error != std::errc()) return noFigure();
        const std::string written(buffer.data(), end);
        // A computed 0.30000000000000004 needs 17 digits and gives no figure; 12.5 is shown as
        // "12.5".
        return figureOf(d, written, written == "-0" ? "0" : written);
    }
    return noFigure();
}

Figure readFigure(const nlohmann::json& record, std::string_view key) {
    const nlohmann::json* f = jr::field(record, key);
    return f ? readFigure(*f) : noFigure();
}

Figure readFigure(const std::optional<std::string>& text) {
    if (!text) return noFigure();
    auto value = readDecimal(*text);
    if (!value) return noFigure();
    return figureOf(*value, *text, *text);
}

}  // namespace velora
