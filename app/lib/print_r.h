// `print_r`: the console dump of one decoded value, used for every web-service reply and by
// pages. A record prints as its identity and " {", one "[name] => value" line per field
// (texts in double quotes), nested records indented by their name's length plus eight
// spaces and closed with "}", then an empty line. Lists print like records whose field
// names are the positions, counted from 1. A list or record of more than a hundred entries
// shows its first hundred and a line "... N more".
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velora {

// The entries a list or record shows at most.
inline constexpr std::size_t kPrintMostEntries = 100;

// The lines print_r writes, the closing empty line included.
std::vector<std::string> print_r_lines(const nlohmann::json& value);
// Writes them to the console.
void print_r(const nlohmann::json& value);
// Writes the dump of a list of `entriesInAll` entries of which only the first are at hand
// (`firstEntries`, a list of up to kPrintMostEntries): the same lines as the whole list's.
void print_r_list(const nlohmann::json& firstEntries, std::size_t entriesInAll);

}  // namespace velora
