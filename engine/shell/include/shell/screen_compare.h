// Comparing the screen with a reference picture (`compare FILE [TOLERANCE]`): pixel by
// pixel, forgiving the anti-aliasing of edges, skipping masked regions, and painting what
// differs into a picture of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/pixels.h"

namespace shell {

// A pixel differs when a colour channel is further off than this and no pixel next to it
// in the other picture is this close (an edge drawn half a pixel elsewhere).
inline constexpr int kChannelTolerance = 24;

struct PictureDifference {
    long compared = 0;   // pixels outside the masks
    long differing = 0;  // of those, the ones that differ
    double percent() const { return compared ? 100.0 * static_cast<double>(differing) / compared : 0; }
};

// Both pictures ARGB32 of the same size; masks in pixels. When `diff` is given (the same
// size), it receives the reference in grey with differing pixels in red and masked regions
// tinted blue.
PictureDifference comparePictures(const PixelView& screen, const PixelView& reference,
                                  const std::vector<PixelRect>& masks, const PixelView* diff = nullptr);

// An ARGB32 picture in memory, read from or written to PNG.
struct OwnedPicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    PixelView view() { return {reinterpret_cast<std::uint8_t*>(pixels.data()), width, height, width * 4}; }
};
// Reads a PNG; nullopt (with `error` set) when it cannot.
std::optional<OwnedPicture> readPng(const std::filesystem::path& file, std::string& error);
// Writes a PNG (the folder is made as needed); an error text, empty on success.
std::string writePng(const PixelView& picture, const std::filesystem::path& file);

// Where the difference picture of `reference` goes: "home.png" -> "home.diff.png" beside it.
std::filesystem::path differencePath(const std::filesystem::path& reference);

}  // namespace shell
