// Pictures from files that come from outside (the picture cache, web pages, image files
// handed to the scanner): the format and size are read from the header, and a picture
// whose pixels exceed the limit is refused before anything is decoded, so a small file
// that unpacks to gigabytes costs nothing. PNG is decoded through Cairo, JPEG through
// libjpeg, into a Cairo image surface; GIF is recognised but not decoded.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Ample for a phone screen: a full-screen picture at 4x is 1280 x 2320.
inline constexpr std::uint64_t kDefaultMaxPicturePixels = 4096ull * 4096ull;

// The bound on decoded pictures, shared by the renderer, web views and the scanner (the
// app sets it from its configuration).
struct PictureLimits {
    std::uint64_t maxPixels = kDefaultMaxPicturePixels;
    // The largest file worth reading: what an uncompressed picture within the bound takes.
    std::uint64_t maxFileBytes() const { return maxPixels * 4 + (1u << 20); }
};

inline constexpr PictureLimits kDefaultPictureLimits{};

enum class PictureFormat { Png, Jpeg, Gif };

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t pixels() const { return std::uint64_t(width) * height; }
};

const char* pictureFormatName(PictureFormat format);

// The format and size in the first bytes of a file (PNG: the IHDR chunk; JPEG: the first
// frame header, found the way libjpeg finds it; GIF: the screen descriptor). Nullopt with
// the reason in *error when the bytes are cut off before the size, corrupt, or none of
// these formats.
std::optional<PictureHeader> readPictureHeader(std::string_view bytes, std::string* error = nullptr);

// Why a picture of this header is refused under `limits` (empty when it is not), e.g.
// "PNG of 23000x23000 pixels is over the picture limit of 16777216 pixels (4096x4096)".
std::string pictureRefusal(const PictureHeader& header, const PictureLimits& limits);

// Decodes PNG or JPEG bytes whose header passes the limits into a surface the caller owns
// (ARGB32 for PNG, RGB24 for JPEG). Null with the reason in *error otherwise.
cairo_surface_t* decodePictureBytes(std::string_view bytes, const PictureLimits& limits,
                                    std::string* error = nullptr);

// The same for a file, which is read once (and not at all when it is larger than any
// picture within the limits could be).
cairo_surface_t* decodePictureSurface(const std::filesystem::path& file, const PictureLimits& limits,
                                      std::string* error = nullptr);

// Whether the file holds a picture the decoder would take: its header only is read.
bool pictureFileUsable(const std::filesystem::path& file, const PictureLimits& limits,
                       std::string* error = nullptr);

}  // namespace eng
