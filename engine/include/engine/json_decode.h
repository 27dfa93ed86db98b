// Decoding JSON that comes from outside (web-service replies, scripted push payloads) with
// a bound on its nesting, so that neither the parse nor any later copy, comparison, dump
// or destruction of the value can go deep enough to exhaust the stack.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

// Real replies nest a few levels; sixty-four leaves room for any of them.
inline constexpr int kMaxJsonDepth = 64;

struct DecodedJson {
    std::optional<nlohmann::json> value;  // nullopt when the text could not be decoded
    std::string problem;                  // why not, for a console line ("empty", ...)
};

// Decodes `text` as one JSON value. A text nested deeper than `maxDepth` lists and records
// is refused before any value is built. A whole number too long for 64 bits (signed or
// unsigned) becomes a text of exactly its digits, since no double can hold them.
DecodedJson decodeJson(std::string_view text, int maxDepth = kMaxJsonDepth);

// Decodes `text` like decodeJson, with the same outcome for every text, but when it is a
// list and `entry` is given its entries are not gathered: each is handed to `entry` as soon as it is decoded
// and dropped after, and the value is an empty list. A text found undecodable part way
// has had its first entries handed over already; the caller drops them on nullopt.
DecodedJson decodeJsonEntries(std::string_view text, const std::function<void(const nlohmann::json&)>& entry,
                              int maxDepth = kMaxJsonDepth);

// How deep lists and records nest in `text`, counting brackets outside strings; the count
// stops at `stopAt`, so the scan costs one pass and no memory whatever the text holds.
// For any text that is valid JSON this is exactly the nesting of its value.
int jsonNestingDepth(std::string_view text, int stopAt);

}  // namespace eng
