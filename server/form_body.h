// Decoding of application/x-www-form-urlencoded request bodies ("a=1&b=2&").
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace store {

using Fields = std::map<std::string, std::string>;

// Decodes the body into fields with eng::formDecodeStrict: `+` is a space and %XX a byte.
// Returns nothing for a malformed body (a bad or truncated escape, or a field without a name). Empty pairs
// (the trailing "&" the app sends) are skipped; a repeated name keeps its last value.
std::optional<Fields> parseFormBody(std::string_view body);

}  // namespace store
