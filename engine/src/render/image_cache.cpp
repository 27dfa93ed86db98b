// Picture decoding (PNG through Cairo, JPEG through libjpeg) and the shared picture cache.
#include "engine/image_cache.h"

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <jpeglib.h>

#include "engine/console.h"

#ifndef VELORA_DEFAULT_RESOURCE_DIR
// Used when the build sets no path. It is relative, so it then resolves against the directory the
// process was started in.
#define VELORA_DEFAULT_RESOURCE_DIR "resources"
#endif

namespace eng {
namespace fs = std::filesystem;

// The picture takes over the caller's reference to the surface and its destructor gives it back,
// so a decoder must not destroy a surface it has handed on.
Picture::Picture(cairo_surface_t* surface)
    : surface_(surface),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)) {}

Picture::~Picture() { cairo_surface_destroy(surface_); }

namespace {

// libjpeg only knows the address of `manager`. jpegFail casts that address back to the whole
// struct, which works only while `manager` stays the first member.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires this handler not to return, and its default one ends the process. The text is
// formatted before the jump because the code landed on destroys `info`; the buffer sits in the
// frame that called setjmp, so it is still there afterwards.
void jpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Replaces the default handler, which writes warnings to stderr. Damage that libjpeg only warns
// about, such as a file cut short, still yields a picture.
void jpegQuiet(j_common_ptr, int) {}

// Only plain data lives between setjmp and longjmp here: the surface is the one resource,
// released on the error path.
cairo_surface_t* decodeJpeg(const std::vector<unsigned char>& bytes, std::string* error) {
    jpeg_decompress_struct info;
    JpegError jerr;
    // jpeg_std_error fills in every handler, so the overrides come after it, and all of it comes
    // before jpeg_create_decompress, which can already report an error.
    info.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = jpegFail;
    jerr.manager.emit_message = jpegQuiet;
    // The volatile applies to the pointer itself: it is assigned after setjmp, and an ordinary
    // local changed there has no defined value after the jump.
    cairo_surface_t* volatile surface = nullptr;
    // Zero on the direct call; an error in any libjpeg call below comes back here with 1.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface) cairo_surface_destroy(surface);
        if (error) *error = std::string("JPEG: ") + jerr.message;
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // CMYK pictures keep their own colour space; everything else arrives as RGB.
    if (info.jpeg_color_space != JCS_CMYK && info.jpeg_color_space != JCS_YCCK)
        info.out_color_space = JCS_RGB;
    // The output size and component count are read only after this call, which settles them from
    // the colour space chosen above.
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    const int components = info.output_components;
    // At the limit a row takes 16384 * 4 = 65536 bytes and the whole surface 1 GiB, so the int
    // stride cannot overflow.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        (components != 3 && components != 4)) {
        jpeg_destroy_decompress(&info);
        if (error) *error = "JPEG: unsupported size or colour layout";
        return nullptr;
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // Read before jpeg_read_scanlines, which advances the counter; afterwards it would name
        // the next row.
        const int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row.data() + static_cast<std::size_t>(x) * components;
            std::uint32_t r, g, b;
            if (components == 3) {
                r = p[0], g = p[1], b = p[2];
            } else {  // Adobe CMYK JPEGs store the channels inverted
                const std::uint32_t k = p[3];
                // Inverted, 255 means no ink, so multiplying by black gives the light that
                // remains: a channel of 200 with k 128 becomes 200 * 128 / 255 = 100.
                r = p[0] * k / 255, g = p[1] * k / 255, b = p[2] * k / 255;
            }
            out[x] = 0xff000000u | (r << 16) | (g << 8) | b;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // The pixels were written behind Cairo's back, so it has to be told before it draws from the
    // surface.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// A read position over bytes it does not own; the vector must outlive the decode.
struct ByteReader {
    const std::vector<unsigned char>* bytes;
    std::size_t offset = 0;
};

// Cairo expects exactly `length` bytes or an error. With 10 bytes and the offset at 8, a request
// for 4 fails and copies nothing.
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<ByteReader*>(closure);
    if (reader->offset + length > reader->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes->data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* decodePng(const std::vector<unsigned char>& bytes, std::string* error) {
    ByteReader reader{&bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    // Cairo reports failure through an error surface, not a null pointer, so the status is the
    // test and that surface is released too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = std::string("PNG: ") + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// A relative path that stays inside its directory.
bool staysInside(std::string_view name, bool subfolders) {
    if (name.empty() || name.find('\0') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos)
        return false;
    fs::path path{std::string(name)};
    if (path.is_absolute() || path.has_root_name()) return false;
    int parts = 0;
    for (const auto& part : path) {
        // A trailing slash gives an empty last part, so "icons/" is refused along with ".." and
        // ".".
        if (part == ".." || part == "." || part.empty()) return false;
        ++parts;
    }
    return subfolders || parts == 1;
}

}  // namespace

// The leading bytes choose the decoder, whatever the file's extension. Null means failure, with
// the reason in `error` if the caller passed one.
std::shared_ptr<Picture> decodePictureFile(const fs::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open";
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cairo_surface_t* surface = nullptr;
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPng, 4) == 0) {
        surface = decodePng(bytes, error);
    } else if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
        surface = decodeJpeg(bytes, error);
    } else if (error) {
        *error = bytes.empty() ? "empty file" : "not a PNG or JPEG picture";
    }
    if (!surface) return nullptr;
    return std::make_shared<Picture>(surface);
}

bool writeJpeg(cairo_surface_t* surface, const fs::path& file, int quality) {
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    // Finishes pending drawing so that the memory read below is up to date.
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
            // Expects 32-bit pixels: 0xff336699 gives 0x33, 0x66, 0x99. The top byte is dropped,
            // as JPEG has no transparency.
            row[x * 3] = (in[x] >> 16) & 0xff;
            row[x * 3 + 1] = (in[x] >> 8) & 0xff;
            row[x * 3 + 2] = in[x] & 0xff;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // An error reported while closing also makes the save fail.
    return std::fclose(out) == 0;
}

PathResolver directoryResolver(fs::path resources, fs::path documents, fs::path caches, fs::path temporary) {
    return [dirs = std::array<fs::path, 4>{resources, documents, caches, temporary}](
               std::string_view name, BaseDir dir) -> std::optional<fs::path> {
        // The enumerator's value is the index, so BaseDir must keep the order of the array above.
        // An empty directory refuses every name, and only Resource names may contain subfolders.
        const fs::path& base = dirs[static_cast<int>(dir)];
        if (base.empty() || !staysInside(name, dir == BaseDir::Resource)) return std::nullopt;
        return base / fs::path(std::string(name));
    };
}

fs::path defaultResourceDir() { return VELORA_DEFAULT_RESOURCE_DIR; }

// 1.25 gives 1, 1.5 gives 2, 2.9 still gives 2, and anything from 4 up gives 4.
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
// Counts whole rows including their padding, which is the memory really held.
std::size_t pictureBytes(const Picture& picture) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(picture.surface())) *
           static_cast<std::size_t>(picture.pixelHeight());
}
}  // namespace

std::shared_ptr<Picture> ImageCache::load(std::string_view name, BaseDir dir) {
    return find(name, dir, Want::Pixels).picture;
}

// Can answer from an entry whose pixels are already gone, but the first request for a file still
// decodes it fully.
std::optional<Size> ImageCache::naturalSize(std::string_view name, BaseDir dir) {
    return find(name, dir, Want::Size).size;
}

ImageCache::Found ImageCache::find(std::string_view name, BaseDir dir, Want want) {
    // Each distinct message is printed once, however often the same picture is asked for.
    auto problem = [&](const std::string& what) {
        std::string line = "Image " + what;
        if (reported_.insert(line).second) console::print(line);
        return Found{};
    };
    std::optional<fs::path> plain = resolver_(name, dir);
    if (!plain) return problem("name refused: " + std::string(name));

    // Tries the largest variant first: with a factor of 3 that is "@3x", then "@2x", then the
    // plain name.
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
        // An entry counts only while the file's time and size are unchanged; otherwise the file is
        // decoded again.
        if (it != entries_.end() && it->second.mtime == mtime && it->second.bytes == bytes) {
            Entry& known = it->second;
            if (want == Want::Size) return Found{nullptr, known.natural};
            // The weak pointer may still find a picture the budget let go of, if a caller holds
            // it; it is then retained again without decoding.
            if (auto alive = known.picture.lock()) {
                retain(known, alive);
                return Found{alive, known.natural};
            }
        }
        std::string error;
        auto picture = decodePictureFile(*path, &error);
        ++decodes_;
        if (!picture) {
            // A broken variant gives way to the next one down.
            if (it != entries_.end()) {
                // Must precede the erase: trimRetained finds pictures through their entries, so
                // one left in the list without an entry could never be dropped.
                forgetRetained(it->second);
                entries_.erase(it);
            }
            problem("unreadable: " + path->string() + " (" + error + ")");
            continue;
        }
        picture->setDensity(factor);
        Entry& entry = entries_[*path];
        // Without this, retain would see the old slot and merely move the outdated picture to the
        // end.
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

// The list runs from least to most recently used. Splicing moves a node without invalidating the
// iterator the entry keeps.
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
    // The bytes are subtracted first, because erasing the node may free the picture that `held`
    // refers to.
    const std::shared_ptr<Picture>& held = **entry.retained;
    retainedBytes_ -= pictureBytes(*held);
    retained_.erase(*entry.retained);
    entry.retained.reset();
}

void ImageCache::trimRetained() {
    // The newest stays even when it alone is over the budget: it was asked for just now.
    while (retainedBytes_ > retainedBudget_ && retained_.size() > 1) {
        const Picture* oldest = retained_.front().get();
        // Matches by address, as the list does not know its entries. Every retained picture has
        // one, so each pass shortens the list and the loop ends.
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

// Entries hold iterators into the list, so both are emptied together. Pictures still held by
// callers stay alive, and messages already printed are not repeated.
void ImageCache::clear() {
    entries_.clear();
    retained_.clear();
    retainedBytes_ = 0;
}

}  // namespace eng
