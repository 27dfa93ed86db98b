// Picture files for the decoders' tests: small real PNG, JPEG and GIF files of a chosen
// size, picture bombs (a real header that claims a huge size over a few bytes of data,
// as a small download that would unpack to gigabytes), and cut-off or corrupt files.
// Header only: the engine, render, platform, web view and app tests include it.
#pragma once

#include <cstdio>

// libjpeg needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace picture_bombs {

inline std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string bigEndian32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian32(static_cast<std::uint32_t>(data.size())) + type + data +
           bigEndian32(crc32(type + data));
}

// The zlib stream of `raw` in stored (uncompressed) blocks.
inline std::string storedZlib(const std::string& raw) {
    std::string out("\x78\x01", 2);
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xff);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xff);
        out += static_cast<char>((~n >> 8) & 0xff);
        out.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return out + bigEndian32((b << 16) | a);
}

// A 1-bit grey PNG of w x h. Whole: every row, black; otherwise the header and the first
// rows' data only, as a bomb's first bytes are (a decoder that trusted the header would
// make its w x h surface before finding out).
inline std::string pngFile(std::uint32_t w, std::uint32_t h, bool whole = true) {
    std::string ihdr = bigEndian32(w) + bigEndian32(h) + std::string("\x01\x00\x00\x00\x00", 5);
    std::string out = std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
    const std::size_t row = 1 + (w + 7) / 8;
    const std::string raw(whole ? row * h : std::min<std::size_t>(row * 4, 4096), '\0');
    out += pngChunk("IDAT", storedZlib(raw));
    if (whole) out += pngChunk("IEND", "");
    return out;
}

// A real baseline grey JPEG of w x h (mid grey).
inline std::string jpegFile(std::uint32_t w, std::uint32_t h) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(w, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// A small real JPEG whose frame header claims w x h: libjpeg would decode it at that size,
// the missing data read as grey.
inline std::string jpegBomb(std::uint32_t w, std::uint32_t h) {
    std::string out = jpegFile(16, 16);
    const auto sof = out.find("\xff\xc0");
    out[sof + 5] = static_cast<char>(h >> 8);
    out[sof + 6] = static_cast<char>(h);
    out[sof + 7] = static_cast<char>(w >> 8);
    out[sof + 8] = static_cast<char>(w);
    return out;
}

// The first bytes of a GIF of w x h (screen descriptor, no colour table, no image).
inline std::string gifFile(std::uint32_t w, std::uint32_t h) {
    std::string out = "GIF89a";
    out += static_cast<char>(w & 0xff);
    out += static_cast<char>(w >> 8);
    out += static_cast<char>(h & 0xff);
    out += static_cast<char>(h >> 8);
    out += std::string("\x00\x00\x00\x3b", 4);
    return out;
}

struct Case {
    std::string name;
    std::string bytes;
    std::string reason;  // a part of the reason the decoder gives for refusing it
};

// Bombs of each format (huge width, huge height, both): each is a few kilobytes at most.
inline std::vector<Case> bombs() {
    const std::string over = "over the picture limit of 16777216 pixels (4096x4096)";
    return {
        {"PNG 23000 x 23000", pngFile(23000, 23000, false), "PNG of 23000x23000 pixels is " + over},
        {"PNG 1,000,000 wide", pngFile(1'000'000, 17, false), "PNG of 1000000x17 pixels is " + over},
        {"PNG 1,000,000 high", pngFile(17, 1'000'000, false), "PNG of 17x1000000 pixels is " + over},
        {"PNG just past the bound", pngFile(4097, 4096, false), "PNG of 4097x4096 pixels is " + over},
        {"JPEG 65000 x 65000", jpegBomb(65000, 65000), "JPEG of 65000x65000 pixels is " + over},
        {"JPEG 65000 wide", jpegBomb(65000, 300), "JPEG of 65000x300 pixels is " + over},
        {"JPEG 65000 high", jpegBomb(300, 65000), "JPEG of 300x65000 pixels is " + over},
        {"GIF 65535 x 65535", gifFile(65535, 65535), "GIF of 65535x65535 pixels is " + over},
        {"GIF 65535 wide", gifFile(65535, 300), "GIF of 65535x300 pixels is " + over},
    };
}

// Files cut off before their size, or corrupt in it.
inline std::vector<Case> broken() {
    const std::string png = pngFile(64, 64);
    const std::string jpeg = jpegFile(64, 64);
    std::string wrongChunk = png;
    wrongChunk.replace(12, 4, "IDAT");
    std::string zeroPng = pngFile(0, 64, false);
    std::string sosFirst = jpeg.substr(0, 2) + std::string("\xff\xda\x00\x02", 4) + jpeg.substr(2);
    std::string runaway = jpeg.substr(0, 2) + std::string("\xff\xe1\xff\xff", 4) + "exif";
    std::string zeroHeight = jpegBomb(64, 0);
    // A second scan header inside the picture data: libjpeg finds out only after the last
    // row, when the decoder's row buffer is in use (it once leaked there).
    const std::size_t sos = jpeg.find("\xff\xda");
    const std::size_t sosLength =
        2 + ((static_cast<unsigned char>(jpeg[sos + 2]) << 8) | static_cast<unsigned char>(jpeg[sos + 3]));
    std::string secondScan = jpeg.substr(0, sos + sosLength + 20) + jpeg.substr(sos, sosLength) +
                             jpeg.substr(sos + sosLength + 20);
    return {
        {"empty file", "", "empty file"},
        {"PNG signature only", png.substr(0, 8), "PNG: cut off before its size"},
        {"PNG cut in its header", png.substr(0, 20), "PNG: cut off before its size"},
        {"PNG corrupt signature", std::string("\x89PNG\r\n\x1a\x00", 8) + png.substr(8),
         "PNG: corrupt signature"},
        {"PNG without IHDR first", wrongChunk, "PNG: no IHDR chunk first"},
        {"PNG of zero width", zeroPng, "PNG: impossible size"},
        {"PNG cut in its data", png.substr(0, png.size() / 2), "PNG: "},
        {"JPEG start only", jpeg.substr(0, 3), "JPEG: cut off before its size"},
        {"JPEG metadata running past the end", runaway, "JPEG: cut off before its size"},
        {"JPEG picture data before its frame header", sosFirst, "JPEG: corrupt"},
        {"JPEG of zero height", zeroHeight, "JPEG: impossible size"},
        {"JPEG with a second scan in its data", secondScan, "JPEG: Didn't expect more than one scan"},
        {"GIF cut in its header", gifFile(10, 10).substr(0, 8), "GIF: cut off before its size"},
        {"not a picture", "<html>502 Bad Gateway</html>", "not a PNG or JPEG picture"},
    };
}

}  // namespace picture_bombs
