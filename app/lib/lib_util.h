// lib_util: the app's global helpers for pictures, files and console dumps — the member's
// round picture, picture download and fitting, the logout's file clean-up.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/basedir.h"
#include "engine/lifetime.h"
#include "lib/print_r.h"

namespace eng {
class Files;
class Group;
class Image;
class Node;
struct DownloadEvent;
struct Runtime;
}  // namespace eng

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

// ---- pictures ----

using DownloadHandler = std::function<void(const eng::DownloadEvent& event)>;

// The member's round picture, 100 x 100, in a new group at (x, y): the round placeholder
// "assets/avatar-sample.jpg" at once, and above it the picture `fileName` of the documents
// directory (or, when `address` is given and the file is not there yet, the downloaded one,
// faded in on a ring). The caller puts the group into its scene.
std::unique_ptr<eng::Group> createAvatar(eng::Runtime& runtime, const std::string& address,
                                         const std::string& fileName, double x, double y);

// Writes "Thumb Name = " and the name. Without an address: shows the documents file (or the
// placeholder when it is not there) fitted to width x height at (x, y) in `parent` and
// returns it. With an address and no such file yet: starts cacheImage with `listener` (or
// one that shows the picture with a fade-in once downloaded) and returns null. With the
// file there: shows it and returns it.
eng::Image* loadImageAndCache(eng::Runtime& runtime, eng::Group& parent, const std::string& address,
                              const std::string& fileName, double x, double y, double width, double height,
                              DownloadHandler listener = {});

// Writes "Download file " and the address, then downloads it with GET into the documents
// directory under `fileName` (joining a download of that file from that address already on
// its way), handing every event (progress included) to `listener`.
// Bound to `guard`: nothing reaches the listener once its owner is gone.
void cacheImage(eng::Runtime& runtime, const std::string& address, const std::string& fileName,
                DownloadHandler listener, eng::Guard guard = {});

// Writes "Width Height to fit WxH = " W " : " H and resizes the picture (fitSize); true.
bool fitImage(double W, double H, eng::Image& picture);

// Cuts the picture to the round mask (a circle of half its width) and places it at (0, 0)
// of its group.
void addAvatarMask(eng::Node& picture);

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
