// Pictures for the renderer: PNG and JPEG files decoded into Cairo image surfaces, the
// "@2x"/"@3x"/"@4x" variant chosen for the device, decoded once and shared (keyed by file
// and modification time) while anyone draws from it; the most recently used stay decoded
// within a byte budget. A picture's size is read from its file's header, without decoding
// it. Pictures a scene is about to show can be decoded ahead on a helper thread and held
// until it has been drawn. A missing or broken file, or one over the picture limit, gives
// no picture and one console line.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/basedir.h"
#include "engine/geometry.h"
#include "engine/picture_decode.h"

namespace eng {

namespace render_detail {
class PictureDecoder;
}

// A decoded picture (owns its surface; ARGB32, or RGB24 for an opaque JPEG).
class Picture {
public:
    explicit Picture(cairo_surface_t* surface);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // Pixels per canvas unit of the file it came from ("@2x": 2).
    int density() const { return density_; }
    void setDensity(int density) { density_ = density; }
    // The size it stands for on the canvas.
    Size naturalSize() const { return {double(width_) / density_, double(height_) / density_}; }
    // No pixel lets anything under it show (RGB24): drawing it copies, without blending.
    bool opaque() const { return cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24; }
    // An ARGB32 picture whose every pixel is opaque becomes RGB24 (the same pixels, not a
    // copy of them). Decoded pictures go through this.
    void dropUnusedAlpha();

private:
    cairo_surface_t* surface_;
    int width_;
    int height_;
    int density_ = 1;
};

// Decodes a PNG or JPEG file (told apart by its first bytes, not its name). Null with a
// reason in *error when the file is missing, unreadable, not a picture or over the limits.
std::shared_ptr<Picture> decodePictureFile(const std::filesystem::path& file, std::string* error = nullptr,
                                           const PictureLimits& limits = {});
// Writes an RGB24/ARGB32 surface as a baseline JPEG (quality 0..100).
bool writeJpeg(cairo_surface_t* surface, const std::filesystem::path& file, int quality = 90);

// Where a picture name of a base directory lives; nullopt refuses the name.
using PathResolver = std::function<std::optional<std::filesystem::path>(std::string_view name, BaseDir dir)>;
// Resolves into four plain directories. Resource names may hold sub-folders
// ("assets/menu.png"); in the others only plain names are accepted; nothing that climbs
// out ("..") or is absolute is ever resolved. An empty directory resolves nothing.
PathResolver directoryResolver(std::filesystem::path resources, std::filesystem::path documents = {},
                               std::filesystem::path caches = {}, std::filesystem::path temporary = {});
// The build's resource directory (VELORA_DEFAULT_RESOURCE_DIR).
std::filesystem::path defaultResourceDir();

// The variant factor for a device scale (device width / 320): 2 from 1.5, 3 from 3, 4 from 4.
int variantFactorFor(double deviceScale);
// "assets/menu.png" with factor 2 -> "assets/menu@2x.png" (factor 1: unchanged).
std::string variantName(std::string_view name, int factor);

class ImageCache {
public:
    explicit ImageCache(PathResolver resolver = {});
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    void setResolver(PathResolver resolver) { resolver_ = std::move(resolver); }
    void setDeviceScale(double scale) { factor_ = variantFactorFor(scale); }
    int variantFactor() const { return factor_; }

    // The picture for a name: the best variant at or below the device's factor that
    // exists, else the plain file. Null when there is none or it cannot be decoded; the
    // console hears about each such file once.
    std::shared_ptr<Picture> load(std::string_view name, BaseDir dir);
    // The picture's size on the canvas, if it can be loaded (decoded once, then known).
    std::optional<Size> naturalSize(std::string_view name, BaseDir dir);

    // Decoding ahead: prepare() hands a picture to the helper thread unless it is decoded
    // already, and holds it once decoded; true when it is ready now (or there is nothing to
    // wait for: no such file, or decoding ahead is off, the default). The pictures stay held
    // until releasePrepared(), whatever the budget below.
    void setDecodeAhead(bool on);
    bool decodeAhead() const { return decodeAhead_; }
    // `hold` false: once decoded the picture is only kept as any other (within the budget).
    // `size` (device pixels) is the size it will be drawn at: when smaller than the file,
    // the helper also resamples it to that size, for takeShrunk().
    bool prepare(std::string_view name, BaseDir dir, bool hold = true, std::pair<int, int> size = {});
    // The copy at that size the helper made (the caller owns it), or null.
    cairo_surface_t* takeShrunk(std::string_view name, BaseDir dir, int width, int height);
    void releasePrepared();
    std::size_t preparedCount() const { return prepared_.size(); }
    // Pictures over this bound are refused unread; it is read at each decode and must
    // outlive the cache (null: the default bound).
    void setPictureLimits(const PictureLimits* limits) { limits_ = limits; }
    const PictureLimits& pictureLimits() const { return limits_ ? *limits_ : kDefaultPictureLimits; }

    // Bytes of decoded pictures kept for reuse when no one holds them (default 4 MiB).
    void setRetainedBytes(std::size_t bytes);
    std::size_t retainedBytes() const { return retainedBytes_; }

    // Forgets every decoded picture (those still in use stay alive with their users).
    void clear();
    // Files known (decoded at least once, pixels kept or not).
    std::size_t size() const { return entries_.size(); }
    // Files decoded so far (a cache hit does not count).
    std::uint64_t decodes() const { return decodes_; }

private:
    using Retained = std::list<std::shared_ptr<Picture>>;
    struct Entry {
        std::filesystem::file_time_type mtime;
        std::uintmax_t bytes = 0;
        Size natural;
        std::weak_ptr<Picture> picture;
        std::optional<Retained::iterator> retained;
    };
    enum class Want { Pixels, Size };
    struct Found {
        std::shared_ptr<Picture> picture;
        std::optional<Size> size;
    };
    // A file of the best variant that exists, as it is on disk now.
    struct Located {
        std::filesystem::path path;
        int factor = 1;
        std::filesystem::file_time_type mtime;
        std::uintmax_t bytes = 0;
    };
    Found find(std::string_view name, BaseDir dir, Want want);
    std::optional<Located> locate(const std::filesystem::path& plain, std::string_view name, BaseDir dir,
                                  int factor) const;
    Entry& remember(const Located& file, const std::shared_ptr<Picture>& picture);
    // Takes the pictures the helper thread has finished.
    void collectDecoded();
    void retain(Entry& entry, std::shared_ptr<Picture> picture);
    void forgetRetained(Entry& entry);
    void trimRetained();

    PathResolver resolver_;
    const PictureLimits* limits_ = nullptr;
    int factor_ = 1;
    std::map<std::filesystem::path, Entry> entries_;
    Retained retained_;  // least recently used first
    std::size_t retainedBudget_ = 4u << 20;
    std::size_t retainedBytes_ = 0;
    std::set<std::string> reported_;  // problems already written to the console
    std::uint64_t decodes_ = 0;
    bool decodeAhead_ = false;
    std::unique_ptr<render_detail::PictureDecoder> decoder_;
    struct Asked {
        Located file;
        bool hold = true;
    };
    std::map<std::filesystem::path, Asked> asked_;  // handed to the helper, not yet taken
    // Files the helper could not decode (as they were then): not asked for again.
    std::map<std::filesystem::path, std::filesystem::file_time_type> failedAhead_;
    std::vector<std::shared_ptr<Picture>> prepared_;
    struct Shrunk {
        std::filesystem::path path;
        int width, height;
        cairo_surface_t* surface;
    };
    std::vector<Shrunk> shrunk_;  // held with the prepared pictures
};

}  // namespace eng
