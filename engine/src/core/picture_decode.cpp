/*
 * Turns PNG and JPEG bytes into Cairo image surfaces and refuses pictures over the given limits.
 * The size is read from the header first and checked, and only then does Cairo or libjpeg decode
 * the pixels; the file functions check the file's size even before reading it. pictureFileUsable()
 * gives its answer from the header alone. GIF is recognised so that its refusal can name it. A
 * returned surface belongs to the caller; on failure the result is null or false and the reason
 * goes to the error string, if one was passed.
 */
#include "engine/picture_decode.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

// libjpeg needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace eng {

namespace {

// The error pointer is optional everywhere. Callers join this call to their return value with a
// comma, so the reason and the failure leave in one statement.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The cast to unsigned char comes first because char may be signed: a byte 0x89 would otherwise
// widen to 0xffffff89 and overwrite the higher bytes in the OR. The caller has to make sure that
// four bytes exist at this place.
std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
    return (std::uint32_t(static_cast<unsigned char>(b[at])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(b[at + 3]));
}
std::uint32_t bigEndian16(std::string_view b, std::size_t at) {
    return (std::uint32_t(static_cast<unsigned char>(b[at])) << 8) |
           std::uint32_t(static_cast<unsigned char>(b[at + 1]));
}
// GIF puts the low byte first: 40 01 reads as 0x0140, which is 320.
std::uint32_t littleEndian16(std::string_view b, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(b[at])) |
           (std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8);
}

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Four bytes are enough to call it a PNG, so one damaged later in its signature is reported as
// corrupt instead of unknown. Shorter input just compares unequal.
bool isPng(std::string_view b) { return b.substr(0, 4) == kPngSignature.substr(0, 4); }
bool isJpeg(std::string_view b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xff &&
           static_cast<unsigned char>(b[1]) == 0xd8 && static_cast<unsigned char>(b[2]) == 0xff;
}
bool isGif(std::string_view b) { return b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"; }

// libpng takes the IHDR chunk that must follow the signature; nothing else comes first.
std::optional<PictureHeader> pngHeader(std::string_view b, std::string* error) {
    // 8 bytes of signature, 8 of chunk length and type and 13 of IHDR data; past this check the
    // fixed offsets below stay inside the bytes.
    if (b.size() < 8 + 8 + 13) return setError(error, "PNG: cut off before its size"), std::nullopt;
    if (b.substr(0, 8) != kPngSignature) return setError(error, "PNG: corrupt signature"), std::nullopt;
    if (bigEndian32(b, 8) != 13 || b.substr(12, 4) != "IHDR")
        return setError(error, "PNG: no IHDR chunk first"), std::nullopt;
    PictureHeader header{PictureFormat::Png, bigEndian32(b, 16), bigEndian32(b, 20)};
    // PNG sizes are limited to 31 bits.
    if (header.width == 0 || header.height == 0 || header.width > 0x7fffffffu || header.height > 0x7fffffffu)
        return setError(error, "PNG: impossible size"), std::nullopt;
    return header;
}

bool isFrameHeader(unsigned marker) {
    // SOF0..SOF15 but for DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the markers as libjpeg's reader does (bytes before a marker skipped, fill bytes
// of 0xff skipped, a stuffed 0xff00 passed over) up to the first frame header, the one
// libjpeg takes the size from.
std::optional<PictureHeader> jpegHeader(std::string_view b, std::string* error) {
    const auto cut = [error] { return setError(error, "JPEG: cut off before its size"), std::nullopt; };
    // Starts behind the two bytes ff d8; the third byte that isJpeg() tested begins the first
    // marker.
    std::size_t at = 2;
    for (;;) {
        unsigned marker = 0;
        for (;;) {
            while (at < b.size() && static_cast<unsigned char>(b[at]) != 0xff) ++at;
            while (at < b.size() && static_cast<unsigned char>(b[at]) == 0xff) ++at;
            if (at >= b.size()) return cut();
            marker = static_cast<unsigned char>(b[at++]);
            if (marker != 0) break;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length
        // A new start, the end or the scan data before a frame header means that no size can
        // follow.
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda)
            return setError(error, "JPEG: corrupt (no frame header before the picture data)"), std::nullopt;
        if (at + 2 > b.size()) return cut();
        const std::uint32_t length = bigEndian16(b, at);
        // The length counts its own two bytes, so 2 is the smallest that makes sense.
        if (length < 2) return setError(error, "JPEG: corrupt marker length"), std::nullopt;
        if (isFrameHeader(marker)) {
            // Two bytes of length, one of precision, two of height and two of width. For 00 11 08
            // 01 e0 02 80 the height is 0x01e0 = 480 and the width 0x0280 = 640.
            if (at + 7 > b.size()) return cut();
            PictureHeader header{PictureFormat::Jpeg, bigEndian16(b, at + 5), bigEndian16(b, at + 3)};
            // A height of 0 is given later by a DNL marker, which libjpeg does not read.
            if (header.width == 0 || header.height == 0)
                return setError(error, "JPEG: impossible size"), std::nullopt;
            return header;
        }
        // Skips to the end of this segment. When that lies past the bytes at hand, the scan above
        // finds nothing and reports the cut.
        at += length;
    }
}

std::optional<PictureHeader> gifHeader(std::string_view b, std::string* error) {
    // Six bytes of signature, then two each for width and height.
    if (b.size() < 10) return setError(error, "GIF: cut off before its size"), std::nullopt;
    PictureHeader header{PictureFormat::Gif, littleEndian16(b, 6), littleEndian16(b, 8)};
    if (header.width == 0 || header.height == 0) return setError(error, "GIF: impossible size"), std::nullopt;
    return header;
}

// ---- PNG through Cairo ----

struct ByteReader {
    // A view only, so the bytes must outlive the Cairo call that reads through it.
    std::string_view bytes;
    // Never more than bytes.size(), which keeps the subtraction in readBytes() from wrapping.
    std::size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<ByteReader*>(closure);
    // Cairo wants the full length or an error; a partial read is not an option.
    if (length > reader->bytes.size() - reader->offset) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* decodePng(std::string_view bytes, std::string* error) {
    ByteReader reader{bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    // Cairo returns an error surface instead of null, so the status decides. The error surface is
    // released like any other.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        setError(error, std::string("PNG: ") + cairo_status_to_string(cairo_surface_status(surface)));
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// ---- JPEG through libjpeg ----

struct JpegError {
    // Must stay the first member: libjpeg only knows this part, and jpegFail() casts its address
    // back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg calls this for fatal errors and expects it not to return. The message is formatted
// before the jump, while the decompressor still holds its details.
void jpegFail(j_common_ptr info) {
    auto* jerr = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, jerr->message);
    std::longjmp(jerr->jump, 1);  // the default would exit()
}

// Drops warnings and traces, which libjpeg would otherwise print to stderr; decoding goes on after
// them.
void jpegQuiet(j_common_ptr, int) {}

// Only plain data lives between setjmp and longjmp here: the surface is the one resource of
// ours, released on the error path.
cairo_surface_t* decodeJpeg(std::string_view bytes, const PictureHeader& header, std::string* error) {
    jpeg_decompress_struct info;
    JpegError jerr;
    // jpeg_std_error() fills in all handlers, so our two must be set after it, and all of them
    // before jpeg_create_decompress(), which can already fail.
    info.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = jpegFail;
    jerr.manager.emit_message = jpegQuiet;
    // Changed after setjmp and read after longjmp: without volatile its value would be
    // indeterminate on the error path.
    cairo_surface_t* volatile surface = nullptr;
    // Zero on the first pass; a jump from jpegFail() comes back here with 1 and cleans up for
    // every libjpeg call below.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface) cairo_surface_destroy(surface);
        setError(error, std::string("JPEG: ") + jerr.message);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    // libjpeg reads straight from these bytes, so they have to stay valid until decoding ends.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // The size checked is the size decoded: libjpeg read the same frame header.
    if (info.image_width != header.width || info.image_height != header.height) {
        jpeg_destroy_decompress(&info);
        setError(error, "JPEG: frame size differs from its header");
        return nullptr;
    }
    // CMYK pictures keep their own colour space; everything else arrives as RGB.
    if (info.jpeg_color_space != JCS_CMYK && info.jpeg_color_space != JCS_YCCK)
        info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output sizes and the component count are valid only once jpeg_start_decompress() has
    // run.
    const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    const int components = info.output_components;
    // Three components are RGB, four are CMYK; the loop below handles no other layout.
    if (components != 3 && components != 4) {
        jpeg_destroy_decompress(&info);
        setError(error, "JPEG: unsupported colour layout");
        return nullptr;
    }
    // RGB24 uses four bytes a pixel without alpha, so the picture is opaque.
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {  // wider than Cairo draws
        jpeg_destroy_decompress(&info);
        setError(error, std::string("JPEG: ") + cairo_status_to_string(cairo_surface_status(surface)));
        cairo_surface_destroy(surface);
        return nullptr;
    }
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo may pad its rows, so a row's address is found with the stride, not with width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    // The row comes from libjpeg's own pool, freed with the decompressor also when a corrupt
    // scan jumps back: a buffer of ours would leak past the longjmp.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(width * components), 1);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines() moves output_scanline on.
        const int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, row, 1);
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row[0] + static_cast<std::size_t>(x) * components;
            std::uint32_t r, g, b;
            if (components == 3) {
                r = p[0], g = p[1], b = p[2];
            } else {  // Adobe CMYK JPEGs store the channels inverted
                const std::uint32_t k = p[3];
                // Inverted, 255 means no ink, so colour and black simply multiply: p[0] = 200 with
                // k = 128 gives 200 * 128 / 255 = 100.
                r = p[0] * k / 255, g = p[1] * k / 255, b = p[2] * k / 255;
            }
            // Cairo defines the pixel as a 32-bit word in native byte order, so shifts are right
            // on either endianness.
            out[x] = 0xff000000u | (r << 16) | (g << 8) | b;
        }
    }
    // This can still fail and jump back; the surface is then released there.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Cairo has to be told that its pixels were written directly.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The first `most` bytes of a file (all of it when shorter).
std::optional<std::string> readFront(const std::filesystem::path& file, std::uint64_t most,
                                     std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return setError(error, "cannot open"), std::nullopt;
    std::string bytes(static_cast<std::size_t>(most), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(most));
    // Cuts the buffer to what was really read, when the file is shorter than asked for.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// A file's size, refused when no picture within the limits is that large.
bool sizeWithinLimits(const std::filesystem::path& file, const PictureLimits& limits, std::uint64_t* size,
                      std::string* error) {
    std::error_code ec;
    *size = std::filesystem::file_size(file, ec);
    // The error code form of file_size() reports a missing file here instead of throwing.
    if (ec) return setError(error, "cannot open"), false;
    // Checked before any read, so a huge file never gets a buffer of its size.
    if (*size > limits.maxFileBytes()) {
        setError(error, "file of " + std::to_string(*size) + " bytes is larger than any picture within " +
                            "the picture limit of " + std::to_string(limits.maxPixels) + " pixels");
        return false;
    }
    return true;
}

}  // namespace

const char* pictureFormatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png:
            return "PNG";
        case PictureFormat::Jpeg:
            return "JPEG";
        case PictureFormat::Gif:
            return "GIF";
    }
    return "picture";
}

std::optional<PictureHeader> readPictureHeader(std::string_view bytes, std::string* error) {
    if (isPng(bytes)) return pngHeader(bytes, error);
    if (isJpeg(bytes)) return jpegHeader(bytes, error);
    if (isGif(bytes)) return gifHeader(bytes, error);
    setError(error, bytes.empty() ? "empty file" : "not a PNG or JPEG picture");
    return std::nullopt;
}

// An empty string means the picture is accepted. The product of the sides counts, not each side,
// so a long narrow picture can pass.
std::string pictureRefusal(const PictureHeader& header, const PictureLimits& limits) {
    if (header.pixels() <= limits.maxPixels) return {};
    std::string text = std::string(pictureFormatName(header.format)) + " of " + std::to_string(header.width) +
                       "x" + std::to_string(header.height) + " pixels is over the picture limit of " +
                       std::to_string(limits.maxPixels) + " pixels";
    // Adds the side when the limit is a perfect square: 16777216 gives "(4096x4096)". Squaring the
    // rounded root again shows whether it is exact.
    const auto side = static_cast<std::uint64_t>(std::llround(std::sqrt(double(limits.maxPixels))));
    if (side * side == limits.maxPixels)
        text += " (" + std::to_string(side) + "x" + std::to_string(side) + ")";
    return text;
}

cairo_surface_t* decodePictureBytes(std::string_view bytes, const PictureLimits& limits, std::string* error) {
    const std::optional<PictureHeader> header = readPictureHeader(bytes, error);
    if (!header) return nullptr;
    // Refused on the header's word, before memory for the pixels is allocated.
    if (std::string refusal = pictureRefusal(*header, limits); !refusal.empty()) {
        setError(error, std::move(refusal));
        return nullptr;
    }
    switch (header->format) {
        case PictureFormat::Png:
            return decodePng(bytes, error);
        case PictureFormat::Jpeg:
            return decodeJpeg(bytes, *header, error);
        case PictureFormat::Gif:
            break;
    }
    setError(error, "GIF pictures are not decoded");
    return nullptr;
}

cairo_surface_t* decodePictureSurface(const std::filesystem::path& file, const PictureLimits& limits,
                                      std::string* error) {
    std::uint64_t size = 0;
    if (!sizeWithinLimits(file, limits, &size, error)) return nullptr;
    const std::optional<std::string> bytes = readFront(file, size, error);
    if (!bytes) return nullptr;
    return decodePictureBytes(*bytes, limits, error);
}

bool pictureFileUsable(const std::filesystem::path& file, const PictureLimits& limits, std::string* error) {
    std::uint64_t size = 0;
    if (!sizeWithinLimits(file, limits, &size, error)) return false;
    // A JPEG's frame header may follow its metadata; a few of those fill the first 64 KiB.
    for (std::uint64_t front = 1u << 16;; front *= 4) {
        // Reads again from the start with a front four times as long each time. A JPEG of 300000
        // bytes with its frame header at 100000 fails with 65536 bytes and succeeds with 262144.
        const std::optional<std::string> bytes = readFront(file, std::min(front, size), error);
        if (!bytes) return false;
        // Kept local, since a failure on a partial front may only mean that more bytes are needed.
        std::string reason;
        if (const auto header = readPictureHeader(*bytes, &reason)) {
            // Once the header is readable the answer is final, whether yes or no.
            reason = pictureRefusal(*header, limits);
            if (reason.empty() && header->format == PictureFormat::Gif)
                reason = "GIF pictures are not decoded";
            if (reason.empty()) return true;
            setError(error, std::move(reason));
            return false;
        }
        // The whole file has been seen, so the header's failure is real and its reason is
        // reported.
        if (front >= size) {
            setError(error, std::move(reason));
            return false;
        }
    }
}

}  // namespace eng
