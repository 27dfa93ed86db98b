// Pictures for web pages: PNG through cairo, JPEG through libjpeg, as cairo surfaces.
#include <csetjmp>
#include <cstdio>

// libjpeg needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <fstream>

#include "page_container.h"

namespace eng::web {

namespace {

// The longest side accepted, in pixels. At four bytes a pixel, a full 8000 by 8000 surface already
// takes 256,000,000 bytes.
constexpr int kMaxSide = 8000;

// base must stay the first member: libjpeg hands back a pointer to it, and jpegFailed casts that
// pointer to the whole struct to reach jump.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in loadJpeg.
void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// Takes over the caller's reference: it is released here on an error status, otherwise by the last
// SurfacePtr.
SurfacePtr wrap(cairo_surface_t* s) {
    if (!s) return nullptr;
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return SurfacePtr(s, cairo_surface_destroy);
}

SurfacePtr loadJpeg(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rbe");
    if (!in) return nullptr;
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegFailed;
    errors.base.output_message = [](j_common_ptr) {};
    // Everything made after setjmp is reached through volatile pointers, so a jump back
    // from a corrupt file can still free it.
    cairo_surface_t* volatile surface = nullptr;
    unsigned char* volatile row = nullptr;
    // setjmp gives 0 when first passed and 1 after a jump from jpegFailed. It has to come before
    // the first libjpeg call that can fail, and info starts zeroed so that destroying it works
    // even if creating it failed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::fclose(in);
        if (surface) cairo_surface_destroy(surface);
        delete[] row;
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    jpeg_read_header(&info, TRUE);
    // Checked on the header alone, before memory for the pixels is claimed.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide ||
        info.image_height > kMaxSide) {
        jpeg_destroy_decompress(&info);
        std::fclose(in);
        return nullptr;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    row = new unsigned char[static_cast<std::size_t>(w) * 3];
    // jpeg_read_scanlines moves output_scanline forward, which is what ends this loop.
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        // Cairo's RGB24 pixel is a 32-bit word with red in bits 16 to 23 and blue lowest: 255,
        // 128, 0 becomes 0x00ff8000.
        for (int x = 0; x < w; ++x)
            out[x] =
                (std::uint32_t(row[x * 3]) << 16) | (std::uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    delete[] row;
    // Cleared because jpeg_finish_decompress can still fail and jump back, and the cleanup there
    // would delete the row a second time.
    row = nullptr;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(in);
    // Cairo must be told that the pixels were written behind its back.
    cairo_surface_mark_dirty(surface);
    return wrap(surface);
}

}  // namespace

// The first four bytes choose the decoder, not the file name: cached web pictures have names
// without an extension. A file shorter than that gives null.
SurfacePtr loadPictureSurface(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char magic[4] = {};
    if (!in.read(reinterpret_cast<char*>(magic), sizeof magic)) return nullptr;
    if (magic[0] == 0x89 && magic[1] == 'P' && magic[2] == 'N' && magic[3] == 'G') {
        // Unlike a JPEG, a PNG is decoded in full before its sides are measured.
        auto surface = wrap(cairo_image_surface_create_from_png(path.c_str()));
        if (surface && (cairo_image_surface_get_width(surface.get()) > kMaxSide ||
                        cairo_image_surface_get_height(surface.get()) > kMaxSide))
            return nullptr;
        return surface;
    }
    if (magic[0] == 0xff && magic[1] == 0xd8 && magic[2] == 0xff) return loadJpeg(path);
    return nullptr;
}

}  // namespace eng::web
