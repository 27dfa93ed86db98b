// The picture decoder: sizes read from the headers, bombs refused before anything is
// decoded, cut-off and corrupt files refused with their reason, and the bound exact.
#include "engine/picture_decode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "../engine/support/picture_bombs.h"

namespace {

using namespace eng;

// The process id in the name keeps test processes that run at the same time off each other's
// files. The stream is a temporary, closed at the end of its statement, so the bytes are written
// out before a caller opens the path.
std::filesystem::path writeTemp(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("velora-picture-decode-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(PictureHeader, SizesComeFromEachFormatsHeader) {
    // The insert goes in at offset 2, behind the two-byte start marker, which must stay first.
    // Each segment length counts its own two bytes: 6 covers itself and `Exif`, 3 itself and `x`.
    // The literal is split because `E` is a hex digit and would be read into the `\x06` escape.
    std::string jpegWithMetadata = picture_bombs::jpegFile(300, 200);
    // Metadata, fill bytes and a restart marker before the frame header, as libjpeg skips them.
    jpegWithMetadata.insert(2, std::string("\xff\xe1\x00\x06"
                                           "Exif\xff\xff\xff\xfe\x00\x03x\xff\xd0",
                                           16));
    // The bomb belongs here too: reading a header takes no limit, so 23000x23000 is reported as it
    // stands and refusing it is left to the decoder.
    const struct {
        const char* name;
        std::string bytes;
        PictureFormat format;
        std::uint32_t width, height;
    } cases[] = {
        {"PNG", picture_bombs::pngFile(300, 200), PictureFormat::Png, 300, 200},
        {"JPEG", picture_bombs::jpegFile(300, 200), PictureFormat::Jpeg, 300, 200},
        {"JPEG after metadata", jpegWithMetadata, PictureFormat::Jpeg, 300, 200},
        {"GIF", picture_bombs::gifFile(300, 200), PictureFormat::Gif, 300, 200},
        {"PNG bomb", picture_bombs::pngFile(23000, 23000, false), PictureFormat::Png, 23000, 23000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto header = readPictureHeader(c.bytes, &error);
        ASSERT_TRUE(header) << error;
        EXPECT_EQ(header->format, c.format);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
    }
    // libjpeg reads that JPEG the same way.
    std::string error;
    cairo_surface_t* decoded = decodePictureBytes(jpegWithMetadata, {}, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(cairo_image_surface_get_width(decoded), 300);
    cairo_surface_destroy(decoded);
}

TEST(PictureDecode, BombsAreRefusedFromTheirHeaderAndNamedWithTheLimit) {
    for (const auto& bomb : picture_bombs::bombs()) {
        SCOPED_TRACE(bomb.name);
        EXPECT_LT(bomb.bytes.size(), 8000u) << "a bomb is a small file";
        std::string error;
        EXPECT_EQ(decodePictureBytes(bomb.bytes, {}, &error), nullptr);
        EXPECT_EQ(error, bomb.reason);
        const auto file = writeTemp("bomb", bomb.bytes);
        // Cleared between calls, so that the text left by one entry point cannot pass for the
        // answer of the next.
        error.clear();
        EXPECT_EQ(decodePictureSurface(file, {}, &error), nullptr);
        EXPECT_EQ(error, bomb.reason);
        error.clear();
        EXPECT_FALSE(pictureFileUsable(file, {}, &error));
        EXPECT_EQ(error, bomb.reason);
        std::filesystem::remove(file);
    }
}

TEST(PictureDecode, CutOffAndCorruptFilesAreRefusedWithTheirReason) {
    for (const auto& bad : picture_bombs::broken()) {
        SCOPED_TRACE(bad.name);
        std::string error;
        EXPECT_EQ(decodePictureBytes(bad.bytes, {}, &error), nullptr);
        // A prefix match: rfind from position 0 can only find the reason at the very start, so the
        // message may go on with further detail.
        EXPECT_EQ(error.rfind(bad.reason, 0), 0u) << error;
    }
    // A GIF within the bound is recognised but not decoded.
    std::string error;
    EXPECT_EQ(decodePictureBytes(picture_bombs::gifFile(10, 10), {}, &error), nullptr);
    EXPECT_EQ(error, "GIF pictures are not decoded");
    EXPECT_FALSE(pictureFileUsable(writeTemp("small.gif", picture_bombs::gifFile(10, 10)), {}));
    // The error still holds the GIF message here, so the comparison below also shows that a failed
    // open replaces it.
    EXPECT_FALSE(pictureFileUsable("/nonexistent/picture.png", {}, &error));
    EXPECT_EQ(error, "cannot open");
}

// The bound counts pixels, whatever the shape, and is a setting.
TEST(PictureDecode, TheBoundIsExactAndSet) {
    // The limit equals 100x100, and the cases sit on it or just past it: 100x101 is 10100, 51x200
    // is 10200, and 10001x1 is over by a single pixel though only one row high.
    const PictureLimits limits{10'000};
    const struct {
        const char* name;
        std::string bytes;
        bool decoded;
    } cases[] = {
        {"PNG at the bound", picture_bombs::pngFile(100, 100), true},
        {"PNG one row over", picture_bombs::pngFile(100, 101), false},
        {"PNG one line of the bound", picture_bombs::pngFile(10'000, 1), true},
        {"PNG a line one pixel over", picture_bombs::pngFile(10'001, 1), false},
        {"JPEG at the bound", picture_bombs::jpegFile(50, 200), true},
        {"JPEG one column over", picture_bombs::jpegFile(51, 200), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        cairo_surface_t* surface = decodePictureBytes(c.bytes, limits, &error);
        EXPECT_EQ(surface != nullptr, c.decoded) << error;
        if (!c.decoded) {
            // The 100x100 is the limit written as a square, not the picture's size, so the 10001x1
            // case must show it as well.
            EXPECT_NE(error.find("over the picture limit of 10000 pixels (100x100)"), std::string::npos);
        }
        if (surface) cairo_surface_destroy(surface);
        const auto file = writeTemp("bound", c.bytes);
        EXPECT_EQ(pictureFileUsable(file, limits), c.decoded);
        std::filesystem::remove(file);
    }
    // A file larger than any picture within the bound is not read at all.
    std::string big = picture_bombs::pngFile(10, 10);
    // The 10x10 header is well within the bound, so only the length, one byte past the maximum,
    // can cause the refusal.
    big.resize(limits.maxFileBytes() + 1);
    const auto file = writeTemp("big", big);
    std::string error;
    EXPECT_EQ(decodePictureSurface(file, limits, &error), nullptr);
    EXPECT_NE(error.find("larger than any picture within the picture limit of 10000 pixels"),
              std::string::npos);
    std::filesystem::remove(file);
}

}  // namespace
