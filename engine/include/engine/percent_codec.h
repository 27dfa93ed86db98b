// Percent-encoding and decoding of URL components and of the names and values of
// application/x-www-form-urlencoded bodies, byte by byte (UTF-8 text stays UTF-8): the one
// codec the engine, the app and the store service share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// A URL path or query component: letters, digits and "-._~" stay, every other byte (a
// space too) becomes "%XX".
std::string urlEncode(std::string_view text);
// A form name or value: letters, digits and "*-._" stay, a space becomes "+", every other
// byte becomes "%XX".
std::string formEncode(std::string_view text);

// A form name or value decoded: "+" is a space and "%XX" the byte XX (either case of hex
// digit). A "%" not followed by two hex digits stays as it stands.
std::string formDecode(std::string_view text);
// The same for a reader that refuses what it cannot decode: nothing when a "%" is not
// followed by two hex digits.
std::optional<std::string> formDecodeStrict(std::string_view text);

// The fields of a form body ("a=1&b=x%20y&"), decoded with formDecode, in order. Empty
// pieces (the trailing "&") are skipped; a piece without "=" is a name with an empty value.
std::vector<std::pair<std::string, std::string>> parseFormBody(std::string_view body);

}  // namespace eng
