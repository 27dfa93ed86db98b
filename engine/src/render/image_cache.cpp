// The shared picture cache over the picture decoder, and the JPEG writer.
#include "engine/image_cache.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include <jpeglib.h>

#include "engine/console.h"
#include "engine/picture_decode.h"
#include "picture_decoder.h"

#ifndef VELORA_DEFAULT_RESOURCE_DIR
#define VELORA_DEFAULT_RESOURCE_DIR "resources"
#endif

namespace eng {
namespace fs = std::filesystem;

// Takes over the caller's reference to the surface, which the destructor gives back.
Picture::Picture(cairo_surface_t* surface)
    : surface_(surface),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)) {}

Picture::~Picture() { cairo_surface_destroy(surface_); }

// Turns an ARGB32 picture whose pixels are all opaque into RGB24, which Cairo can copy instead of
// blending. A single pixel with alpha below 255 ends the scan and leaves the picture as it is.
void Picture::dropUnusedAlpha() {
    if (cairo_image_surface_get_format(surface_) != CAIRO_FORMAT_ARGB32) return;
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    if (!data) return;
    for (int y = 0; y < height_; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width_; ++x)
            if ((row[x] >> 24) != 0xffu) return;
    }
    // The same memory seen as RGB24; the new surface keeps the old one (its owner) alive.
    cairo_surface_t* opaque =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, width_, height_, stride);
    // Cairo tells user data apart by the key's address, so the key must be static; its content is
    // not used.
    static cairo_user_data_key_t owner;
    // If either step fails, the old surface has not changed hands and surface_ still owns it, so
    // only the new one is destroyed.
    if (cairo_surface_status(opaque) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(opaque, &owner, surface_, [](void* old) {
            cairo_surface_destroy(static_cast<cairo_surface_t*>(old));
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(opaque);
        return;
    }
    surface_ = opaque;
}

namespace {

// manager must stay the first member: libjpeg hands back a pointer to it, which jpegFail casts to
// the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process. The jump
// goes back to the setjmp in writeJpeg instead.
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// A relative path that stays inside its directory.
bool staysInside(std::string_view name, bool subfolders) {
    // A NUL would cut the name short once it is passed on as a C string.
    if (name.empty() || name.find('\0') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos)
        return false;
    fs::path path{std::string(name)};
    if (path.is_absolute() || path.has_root_name()) return false;
    int parts = 0;
    // The test is on the text alone and does not touch the disk. "cards/a.png" has two parts and
    // needs subfolders; "../a.png" is refused, as is "cards/", whose last part is empty.
    for (const auto& part : path) {
        if (part == ".." || part == "." || part.empty()) return false;
        ++parts;
    }
    return subfolders || parts == 1;
}

}  // namespace

std::shared_ptr<Picture> decodePictureFile(const fs::path& file, std::string* error,
                                           const PictureLimits& limits) {
    // The surface's reference passes to the Picture; on failure the decoder's message is left in
    // error.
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
    // setjmp returns 0 when called and 1 when jpegFail jumps back, so this block is the way out
    // for libjpeg's errors below.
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
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        auto* in = reinterpret_cast<const std::uint32_t*>(
            data + static_cast<std::ptrdiff_t>(info.next_scanline) * stride);
        for (int x = 0; x < width; ++x) {
            // A pixel is one 32-bit number with red above green above blue: 0xff336699 is written
            // as 33, 66, 99. Alpha is dropped, so translucent premultiplied pixels come out as if
            // over black.
            row[x * 3] = (in[x] >> 16) & 0xff;
            row[x * 3 + 1] = (in[x] >> 8) & 0xff;
            row[x * 3 + 2] = in[x] & 0xff;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing writes out what is still buffered, so a full disk may show only here.
    return std::fclose(out) == 0;
}

PathResolver directoryResolver(fs::path resources, fs::path documents, fs::path caches, fs::path temporary) {
    return [dirs = std::array<fs::path, 4>{resources, documents, caches, temporary}](
               std::string_view name, BaseDir dir) -> std::optional<fs::path> {
        // The enum's numeric value is the index, so the array's order must match BaseDir. An empty
        // base refuses its names, and only Resource names may contain folders.
        const fs::path& base = dirs[static_cast<int>(dir)];
        if (base.empty() || !staysInside(name, dir == BaseDir::Resource)) return std::nullopt;
        return base / fs::path(std::string(name));
    };
}

fs::path defaultResourceDir() { return VELORA_DEFAULT_RESOURCE_DIR; }

// Picks the highest variant worth trying: 1.5 and 2.9 both give 2, 3 gives 3, and anything below
// 1.5 gives the plain file.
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

namespace {
// The pixel size in a file's header, when the picture can be decoded within the limits:
// otherwise decoding it says why not. Headers sit in the first bytes (a JPEG's after its
// metadata segments).
std::optional<std::pair<int, int>> headerSize(const fs::path& file, const PictureLimits& limits) {
    constexpr std::size_t kHeaderBytes = 256 * 1024;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(kHeaderBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer leaves zeros at the end, which must not be read as part of
    // it.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    const std::optional<PictureHeader> header = readPictureHeader(bytes);
    // A GIF gives no size here, so find decodes it to learn its size.
    if (!header || header->format == PictureFormat::Gif || !pictureRefusal(*header, limits).empty())
        return std::nullopt;
    return std::make_pair(static_cast<int>(header->width), static_cast<int>(header->height));
}
}  // namespace

// A null resolver is replaced by one over the default resource directory.
ImageCache::ImageCache(PathResolver resolver)
    : resolver_(resolver ? std::move(resolver) : directoryResolver(defaultResourceDir())) {}

ImageCache::~ImageCache() {
    decoder_.reset();  // the helper stops before what it hands over goes
    releasePrepared();
}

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

// Gives the file for one factor with its time and length, the stamp that find and prepare compare
// to notice a changed file. Any failure counts as no such variant, and the callers go on to the
// next lower factor.
std::optional<ImageCache::Located> ImageCache::locate(const fs::path& plain, std::string_view name,
                                                      BaseDir dir, int factor) const {
    std::optional<fs::path> path = factor == 1 ? plain : resolver_(variantName(name, factor), dir);
    if (!path) return std::nullopt;
    std::error_code ec;
    auto status = fs::status(*path, ec);
    if (ec || !fs::is_regular_file(status)) return std::nullopt;
    auto mtime = fs::last_write_time(*path, ec);
    if (ec) return std::nullopt;
    auto bytes = fs::file_size(*path, ec);
    if (ec) return std::nullopt;
    return Located{*path, factor, mtime, bytes};
}

ImageCache::Entry& ImageCache::remember(const Located& file, const std::shared_ptr<Picture>& picture) {
    picture->setDensity(file.factor);
    Entry& entry = entries_[file.path];
    // The older picture must leave first: retain would see the entry as already retained and
    // merely move the old pixels to the back of the list.
    forgetRetained(entry);
    entry.mtime = file.mtime;
    entry.bytes = file.bytes;
    entry.natural = picture->naturalSize();
    entry.picture = picture;
    retain(entry, picture);
    return entry;
}

ImageCache::Found ImageCache::find(std::string_view name, BaseDir dir, Want want) {
    auto problem = [&](const std::string& what) {
        std::string line = "Image " + what;
        // reported_ remembers each line, so a picture drawn in every frame is reported once.
        if (reported_.insert(line).second) console::print(line);
        return Found{};
    };
    std::optional<fs::path> plain = resolver_(name, dir);
    if (!plain) return problem("name refused: " + std::string(name));
    // What the helper has finished enters entries_ before the lookup, so it is not decoded a
    // second time.
    collectDecoded();

    for (int factor = factor_; factor >= 1; --factor) {
        std::optional<Located> file = locate(*plain, name, dir, factor);
        if (!file) continue;
        auto it = entries_.find(file->path);
        const bool current =
            it != entries_.end() && it->second.mtime == file->mtime && it->second.bytes == file->bytes;
        if (current) {
            Entry& known = it->second;
            if (want == Want::Size) return Found{nullptr, known.natural};
            // The entry itself does not keep the picture alive. One that was trimmed but is still
            // used elsewhere is found here and retained again.
            if (auto alive = known.picture.lock()) {
                retain(known, alive);
                return Found{alive, known.natural};
            }
        }
        if (want == Want::Size) {
            // The size is in the header: laying a page out decodes nothing.
            if (auto pixels = headerSize(file->path, pictureLimits())) {
                Entry& entry = entries_[file->path];
                if (!current) {
                    // The old pixels go together with the old stamp; otherwise a later load would
                    // find them alive under the new stamp and take them for current.
                    forgetRetained(entry);
                    entry.picture.reset();
                    entry.mtime = file->mtime;
                    entry.bytes = file->bytes;
                }
                // A header of 600 x 300 in an @3x file gives a natural size of 200 x 100.
                entry.natural = {double(pixels->first) / factor, double(pixels->second) / factor};
                return Found{nullptr, entry.natural};
            }
            // No header to read: decoding it says what is wrong.
        }
        std::string error;
        auto picture = decodePictureFile(file->path, &error, pictureLimits());
        if (picture) picture->dropUnusedAlpha();
        ++decodes_;
        if (!picture) {
            // A broken variant gives way to the next one down.
            if (it != entries_.end()) {
                // The retained list and its byte count must let go before the entry does, since
                // the entry holds the only iterator to its place in the list.
                forgetRetained(it->second);
                entries_.erase(it);
            }
            problem("unreadable: " + file->path.string() + " (" + error + ")");
            continue;
        }
        Entry& entry = remember(*file, picture);
        return Found{picture, entry.natural};
    }
    std::error_code ec;
    if (fs::exists(*plain, ec)) return Found{};  // there, but broken: already reported
    return problem("not found: " + plain->string());
}

// Switching off releases what was held but keeps the helper, which is reused when switched on
// again.
void ImageCache::setDecodeAhead(bool on) {
    decodeAhead_ = on;
    if (on && !decoder_) decoder_ = std::make_unique<render_detail::PictureDecoder>();
    if (!on) releasePrepared();
}

// True means there is nothing to wait for: the picture is ready, or waiting would not help. False
// means it is being decoded and the caller can ask again. Only the highest variant that exists is
// considered. With hold, the picture stays alive until releasePrepared, whatever the retained
// budget.
bool ImageCache::prepare(std::string_view name, BaseDir dir, bool hold, std::pair<int, int> size) {
    if (!decodeAhead_) return true;
    collectDecoded();
    std::optional<fs::path> plain = resolver_(name, dir);
    if (!plain) return true;
    for (int factor = factor_; factor >= 1; --factor) {
        std::optional<Located> file = locate(*plain, name, dir, factor);
        if (!file) continue;
        auto it = entries_.find(file->path);
        if (it != entries_.end() && it->second.mtime == file->mtime && it->second.bytes == file->bytes)
            if (auto alive = it->second.picture.lock()) {
                // Asking again each frame must not add the same picture twice.
                if (hold && std::find(prepared_.begin(), prepared_.end(), alive) == prepared_.end())
                    prepared_.push_back(std::move(alive));
                return true;
            }
        // One the helper could not decode is decoded where it is drawn, which says why.
        if (auto failed = failedAhead_.find(file->path);
            failed != failedAhead_.end() && failed->second == file->mtime)
            return true;
        if (auto asked = asked_.find(file->path); asked != asked_.end()) {  // on its way
            // One request per file is enough. A hold asked for by any caller stays, and the size
            // of the first request stands.
            asked->second.hold = asked->second.hold || hold;
            return false;
        }
        // The stamp is taken before decoding starts. If the file changes meanwhile, the stored
        // stamp no longer matches and the picture is decoded afresh.
        asked_[file->path] = Asked{*file, hold};
        decoder_->request(file->path, pictureLimits(), size.first, size.second);
        return false;
    }
    return true;  // no file: nothing to wait for (drawing it says so)
}

// Moves the helper's finished pictures into the cache. It runs inside find and prepare, so
// entries_ changes on their caller's thread and not on the helper's.
void ImageCache::collectDecoded() {
    if (!decoder_ || asked_.empty()) return;
    for (auto& done : decoder_->takeDone()) {
        auto asked = asked_.find(done.path);
        if (asked == asked_.end()) {  // forgotten meanwhile (clear)
            if (done.scaled) cairo_surface_destroy(done.scaled);
            continue;
        }
        // A copy, because erasing ends the element it came from.
        const Asked what = asked->second;
        asked_.erase(asked);
        ++decodes_;
        // A file that does not decode is decoded again where it is drawn, which reports it.
        if (!done.picture) {
            // Kept with the file's time, so prepare asks again once the file has changed.
            failedAhead_[what.file.path] = what.file.mtime;
            continue;
        }
        remember(what.file, done.picture);
        // The scaled copy comes with a reference that must end up somewhere: in shrunk_ for a held
        // picture, destroyed here otherwise.
        if (done.scaled) {
            if (what.hold)
                shrunk_.push_back({what.file.path, cairo_image_surface_get_width(done.scaled),
                                   cairo_image_surface_get_height(done.scaled), done.scaled});
            else
                cairo_surface_destroy(done.scaled);
        }
        if (what.hold) prepared_.push_back(std::move(done.picture));
    }
}

// Hands over the scaled copy made ahead for exactly this size, or null. The copy leaves shrunk_,
// so the caller must destroy it and a second call does not find it again.
cairo_surface_t* ImageCache::takeShrunk(std::string_view name, BaseDir dir, int width, int height) {
    if (shrunk_.empty()) return nullptr;
    std::optional<fs::path> plain = resolver_(name, dir);
    if (!plain) return nullptr;
    for (int factor = factor_; factor >= 1; --factor) {
        std::optional<Located> file = locate(*plain, name, dir, factor);
        if (!file) continue;
        for (auto it = shrunk_.begin(); it != shrunk_.end(); ++it)
            if (it->path == file->path && it->width == width && it->height == height) {
                cairo_surface_t* surface = it->surface;
                shrunk_.erase(it);
                return surface;
            }
        // The first variant that exists decides, as in prepare; a copy made from a lower one is
        // not used.
        return nullptr;
    }
    return nullptr;
}

void ImageCache::releasePrepared() {
    prepared_.clear();
    for (const Shrunk& s : shrunk_) cairo_surface_destroy(s.surface);
    shrunk_.clear();
}

// Makes the picture the newest in retained_, which runs from oldest to newest. An entry already
// there is moved by splice, which keeps its stored iterator valid and leaves the byte count alone.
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
    // A reference into the list node, so the bytes are subtracted before the node is erased.
    const std::shared_ptr<Picture>& held = **entry.retained;
    retainedBytes_ -= pictureBytes(*held);
    retained_.erase(*entry.retained);
    entry.retained.reset();
}

void ImageCache::trimRetained() {
    // The newest stays even when it alone is over the budget: it was asked for just now.
    while (retainedBytes_ > retainedBudget_ && retained_.size() > 1) {
        // The list does not know its entries, so the owner is searched for by picture. Each node
        // must belong to an entry: one without an owner would never be removed and the loop would
        // not end. With a budget of 10 MB and three pictures of 4 MB, the first goes and 8 MB
        // stay.
        const Picture* oldest = retained_.front().get();
        for (auto& [path, entry] : entries_)
            if (entry.retained && (*entry.retained)->get() == oldest) {
                forgetRetained(entry);
                break;
            }
    }
}

void ImageCache::setRetainedBytes(std::size_t bytes) {
    // A smaller budget takes effect at once; even 0 leaves the newest picture.
    retainedBudget_ = bytes;
    trimRetained();
}

// Forgets files and pictures alike; a picture still used elsewhere lives on through its own
// shared_ptr. entries_ and retained_ must be emptied together, because the entries hold iterators
// into the list. With asked_ empty, collectDecoded drops results of earlier requests. reported_
// stays, so old messages are not printed again.
void ImageCache::clear() {
    releasePrepared();
    asked_.clear();
    failedAhead_.clear();
    entries_.clear();
    retained_.clear();
    retainedBytes_ = 0;
}

}  // namespace eng
