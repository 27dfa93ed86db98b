// lib_util: the app's global helpers for pictures, files and console dumps — the member's
// round picture, picture download and fitting, the logout's file clean-up.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/basedir.h"
#include "lib/print_r.h"

namespace eng {
class Files;
}

namespace velora {

// ---- files ----

// Deletes every file directly in `folder` below the documents directory ("" for the
// documents directory itself) whose name ends in exactly the three characters `ending`
// ("jpg" matches "a.jpg", not "a.jpeg" nor "a.JPG"). Writes "Doc path = " and the folder's
// path first. A folder that would leave the documents directory deletes nothing.
void removeFileInDir(const eng::Files& files, std::string_view ending, std::string_view folder = "");

// True when `fileName` in `dir` (default: the app's resources) can be opened for reading.
// An empty name writes "fileName is missing" and gives false.
bool fileExists(const eng::Files& files, std::string_view fileName,
                eng::BaseDir dir = eng::BaseDir::Resource);

// ---- pure pieces (no engine services needed) ----

struct FitSize {
    double width = 0;
    double height = 0;
    bool operator==(const FitSize&) const = default;
};

// fitImage's arithmetic: a landscape picture gets height H and keeps its aspect ratio,
// a portrait one gets width W, a square one W x H. With W == H the shorter side becomes W
// and the longer side overflows (a mask cuts it). A picture without a size keeps W x H.
FitSize fitSize(double naturalWidth, double naturalHeight, double W, double H);

// True when `name` ends in exactly the characters of `ending`, byte for byte (so "jpg"
// matches "a.jpg" but neither "a.jpeg" nor "a.JPG").
bool endsWithExactly(std::string_view name, std::string_view ending);

// Deletes every file directly in `dir` whose name ends in `ending`; sub-folders are left
// alone and a symbolic link is removed as a link (its target is never touched). Returns how
// many were deleted.
// A missing folder deletes nothing.
int removeFilesEndingIn(const std::filesystem::path& dir, std::string_view ending);

}  // namespace velora
