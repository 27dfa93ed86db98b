// Numbers that come from the server, read the one way every screen uses them: the member
// id a login opens a session with, and the balances and amounts the pages show and count
// with. A value that cannot be one of these reads as absent, never as a wrong figure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velora {

// The number a text holds: optional blanks, an optional sign, digits with at most one
// decimal point (".00" and "5." are numbers), optional blanks. Anything else (an empty
// text, "1e3", "0x10", "12abc", infinities) holds none.
std::optional<double> readDecimal(std::string_view text);

// A member id is a text, kept as the server wrote it or the scanner read it: 1 to 64
// printable characters of UTF-8 (letters, digits, Thai, spaces, punctuation); an empty
// text, a control character (C0, DEL, C1) or a text that is not UTF-8 is no member id.
inline constexpr std::size_t kMemberIdMostCharacters = 64;
std::optional<std::string> memberIdFromText(std::string_view text);
// A member id from a reply: a text as above, or a JSON number that is a whole number and
// fits (a 64-bit integer, or a double that names exactly one whole number), in plain
// decimal; a longer whole number the decoder keeps as the text of its digits. nullopt for
// anything else (fractions, 1e300, 2^53 and beyond as a double, records, booleans, null).
std::optional<std::string> memberIdText(const nlohmann::json& value);
std::optional<std::string> memberIdText(const nlohmann::json& record, std::string_view key);

// A balance or an amount as a page shows it. An ordinary value is shown as it came (a
// text as received, a number in plain decimal) and counts with its value; anything else
// (missing, not a number, negative, more than 15 significant digits, not finite) is shown
// as " - " and has no value, so it takes part in no check or sum.
struct Figure {
    std::string shown;
    std::optional<double> value;
    bool ok() const { return value.has_value(); }
};
inline constexpr const char* kNoFigure = " - ";
inline constexpr int kFigureDigits = 15;

Figure readFigure(const nlohmann::json& value);
Figure readFigure(const nlohmann::json& record, std::string_view key);
Figure readFigure(const std::optional<std::string>& text);

}  // namespace velora
