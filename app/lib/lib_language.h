// `lib_language`: the phrase table (key, English, Thai) and the global lookup `dict`.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace velora {

struct PhraseRow {
    std::string_view phase;  // the key
    std::string_view en;
    std::string_view th;
};

// The key of the login failure message: "wrong_data", a zero-width space, "_detail".
inline constexpr std::string_view kLoginFailureKey = "wrong_data\xE2\x80\x8B_detail";

// Every row, in table order.
std::span<const PhraseRow> phraseTable();

// The phrase of `key` in `lang`: the first row whose key equals it byte for byte gives
// its "en" or "th" text; a key without a row, or any other language, writes
// "Lang = " and the key to the console and gives "-".
std::string dict(std::string_view key, std::string_view lang);
// The same in the app's current language (`lang` of class.myapp).
std::string dict(std::string_view key);

}  // namespace velora
