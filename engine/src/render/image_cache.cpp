// The shared picture cache over the picture decoder, and the JPEG writer.
#include "engine/image_cache.h"

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include <jpeglib.h>

#include "engine/console.h"
#include "engine/picture_decode.h"

#ifndef VELORA_DEFAULT_RESOURCE_DIR
#define VELORA_DEFAULT_RESOURCE_DIR "resources"
#endif

namespace eng {
namespace fs = std::filesystem;

Picture::Picture(cairo_surface_t* surface)
    : surface_(surface),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)) {}

Picture::~Picture() { cairo_surface_destroy(surface_); }

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// A relative path that stays inside its directory.
bool staysInside(std::string_view name, bool subfolders) {
    if (name.empty() || name.find('\0') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos)
        return false;
    fs::path path{std::string(name)};
    if (path.is_absolute() || path.has_root_name()) return false;
    int parts = 0;
    for (const auto& part : path) {
        if (part == ".." || part == "." || part.empty()) return false;
        ++parts;
    }
    return subfolders || parts == 1;
}

}  // namespace

std::shared_ptr<Picture> decodePictureFile(const fs::path& file, std::string* error,
                                           const PictureLimits& limits) {
    cairo_surface_t* surface = decodePictureSurface(file, limits, error);
    if (!surface) return nullptr;
    return std::make_shared<Picture>(surface);
}

bool writeJpeg(cairo_surface_t* surface, const fs::path& file, int quality) {
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct info;
    JpegError jerr;
    info.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = jpegFail;
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(out);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        auto* in = reinterpret_cast<const std::uint32_t*>(
            data + static_cast<std::ptrdiff_t>(info.next_scanline) * stride);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = (in[x] >> 16) & 0xff;
            row[x * 3 + 1] = (in[x] >> 8) & 0xff;
            row[x * 3 + 2] = in[x] & 0xff;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

PathResolver directoryResolver(fs::path resources, fs::path documents, fs::path caches, fs::path temporary) {
    return [dirs = std::array<fs::path, 4>{resources, documents, caches, temporary}](
               std::string_view name, BaseDir dir) -> std::optional<fs::path> {
        const fs::path& base = dirs[static_cast<int>(dir)];
        if (base.empty() || !staysInside(name, dir == BaseDir::Resource)) return std::nullopt;
        return base / fs::path(std::string(name));
    };
}

fs::path defaultResourceDir() { return VELORA_DEFAULT_RESOURCE_DIR; }

int variantFactorFor(double deviceScale) {
    if (deviceScale >= 4) return 4;
    if (deviceScale >= 3) return 3;
    if (deviceScale >= 1.5) return 2;
    return 1;
}

std::string variantName(std::string_view name, int factor) {
    std::string result(name);
    if (factor <= 1) return result;
    auto slash = result.find_last_of('/');
    auto dot = result.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        dot = result.size();
    result.insert(dot, "@" + std::to_string(factor) + "x");
    return result;
}

ImageCache::ImageCache(PathResolver resolver)
    : resolver_(resolver ? std::move(resolver) : directoryResolver(defaultResourceDir())) {}

namespace {
std::size_t pictureBytes(const Picture& picture) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(picture.surface())) *
           static_cast<std::size_t>(picture.pixelHeight());
}
}  // namespace

std::shared_ptr<Picture> ImageCache::load(std::string_view name, BaseDir dir) {
    return find(name, dir, Want::Pixels).picture;
}

std::optional<Size> ImageCache::naturalSize(std::string_view name, BaseDir dir) {
    return find(name, dir, Want::Size).size;
}

ImageCache::Found ImageCache::find(std::string_view name, BaseDir dir, Want want) {
    auto problem = [&](const std::string& what) {
        std::string line = "Image " + what;
        if (reported_.insert(line).second) console::print(line);
        return Found{};
    };
    std::optional<fs::path> plain = resolver_(name, dir);
    if (!plain) return problem("name refused: " + std::string(name));

    for (int factor = factor_; factor >= 1; --factor) {
        std::optional<fs::path> path = factor == 1 ? plain : resolver_(variantName(name, factor), dir);
        if (!path) continue;
        std::error_code ec;
        auto status = fs::status(*path, ec);
        if (ec || !fs::is_regular_file(status)) continue;
        auto mtime = fs::last_write_time(*path, ec);
        auto bytes = fs::file_size(*path, ec);
        if (ec) continue;
        auto it = entries_.find(*path);
        if (it != entries_.end() && it->second.mtime == mtime && it->second.bytes == bytes) {
            Entry& known = it->second;
            if (want == Want::Size) return Found{nullptr, known.natural};
            if (auto alive = known.picture.lock()) {
                retain(known, alive);
                return Found{alive, known.natural};
            }
        }
        std::string error;
        auto picture = decodePictureFile(*path, &error, pictureLimits());
        ++decodes_;
        if (!picture) {
            // A broken variant gives way to the next one down.
            if (it != entries_.end()) {
                forgetRetained(it->second);
                entries_.erase(it);
            }
            problem("unreadable: " + path->string() + " (" + error + ")");
            continue;
        }
        picture->setDensity(factor);
        Entry& entry = entries_[*path];
        forgetRetained(entry);
        entry.mtime = mtime;
        entry.bytes = bytes;
        entry.natural = picture->naturalSize();
        entry.picture = picture;
        retain(entry, picture);
        return Found{picture, entry.natural};
    }
    std::error_code ec;
    if (fs::exists(*plain, ec)) return Found{};  // there, but broken: already reported
    return problem("not found: " + plain->string());
}

void ImageCache::retain(Entry& entry, std::shared_ptr<Picture> picture) {
    if (entry.retained) {
        retained_.splice(retained_.end(), retained_, *entry.retained);
        return;
    }
    retainedBytes_ += pictureBytes(*picture);
    entry.retained = retained_.insert(retained_.end(), std::move(picture));
    trimRetained();
}

void ImageCache::forgetRetained(Entry& entry) {
    if (!entry.retained) return;
    const std::shared_ptr<Picture>& held = **entry.retained;
    retainedBytes_ -= pictureBytes(*held);
    retained_.erase(*entry.retained);
    entry.retained.reset();
}

void ImageCache::trimRetained() {
    // The newest stays even when it alone is over the budget: it was asked for just now.
    while (retainedBytes_ > retainedBudget_ && retained_.size() > 1) {
        const Picture* oldest = retained_.front().get();
        for (auto& [path, entry] : entries_)
            if (entry.retained && (*entry.retained)->get() == oldest) {
                forgetRetained(entry);
                break;
            }
    }
}

void ImageCache::setRetainedBytes(std::size_t bytes) {
    retainedBudget_ = bytes;
    trimRetained();
}

void ImageCache::clear() {
    entries_.clear();
    retained_.clear();
    retainedBytes_ = 0;
}

}  // namespace eng
