// A contact sheet: the screenshots of a run side by side on one PNG, small, each with the
// page id it showed (or the scene's name) under it, so a whole tour is seen at a glance.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace shell {

struct SheetEntry {
    std::filesystem::path picture;  // a PNG screenshot
    std::string label;              // what goes under it
};

// Writes the sheet to `file` (folders are made as needed): rows of `columns` pictures, each
// scaled to `thumbWidth` pixels wide. Returns an error text, empty on success; a picture
// that cannot be read shows as a grey box with its label.
std::string writeContactSheet(const std::vector<SheetEntry>& entries, const std::filesystem::path& file,
                              int columns = 6, int thumbWidth = 216);

}  // namespace shell
