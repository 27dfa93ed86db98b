// The desktop scanner: answers, cancels and decoded pictures reach the listener once; a
// picture is read only for the kinds the page asked for.
#define ZX_USE_UTF8 1
#include "engine/scanner.h"

#include <cairo.h>

#include <cstdio>

// libjpeg needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <gtest/gtest.h>

#include <fstream>

#include "../engine/support/picture_bombs.h"
#include "support/loopback.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Grey pixels of a code, with a white margin, `scale` pixels per module.
std::vector<std::uint8_t> drawCode(ZXing::BarcodeFormat format, const std::string& text, int width,
                                   int height, int& outW, int& outH) {
    // The margin leaves the blank border that readers need to find where a code starts and ends.
    const ZXing::BitMatrix m = ZXing::MultiFormatWriter(format)
                                   .setMargin(10)
                                   .setEncoding(ZXing::CharacterSet::UTF8)
                                   .encode(text, width, height);
    // Takes the size from the finished matrix rather than from the request, since the writer may
    // need more room than was asked for. Callers must use these values with the returned pixels.
    outW = m.width();
    outH = m.height();
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(outW) * outH);
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x) grey[static_cast<std::size_t>(y) * outW + x] = m.get(x, y) ? 0 : 255;
    return grey;
}

void writePng(const fs::path& file, const std::vector<std::uint8_t>& grey, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    auto* data = cairo_image_surface_get_data(s);
    // Cairo may pad its rows, so each row is located by the stride and not by w * 4.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t g = grey[static_cast<std::size_t>(y) * w + x];
            // RGB24 keeps each pixel in 32 bits with the top byte unused. Repeating the grey value
            // in all three channels turns 255 into 0xFFFFFF, white.
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = (g << 16) | (g << 8) | g;
        }
    // Cairo must be told that the pixels were changed behind its back before it reads the surface
    // again.
    cairo_surface_mark_dirty(s);
    ASSERT_EQ(cairo_surface_write_to_png(s, file.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

void writeJpeg(const fs::path& file, const std::vector<std::uint8_t>& grey, int w, int h) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    // One component and the greyscale colour space must be set before jpeg_set_defaults, which
    // derives its settings from the colour space.
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        // The cast only satisfies libjpeg's non-const row type; compression reads the row and
        // leaves it unchanged.
        auto* row = const_cast<JSAMPROW>(grey.data() + static_cast<std::size_t>(info.next_scanline) * w);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes out what is still buffered along with the end marker, so it must come before the file
    // is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
}

// Draws real code pictures into a temporary folder for each test and collects what the scanner
// reports in heard. Tests open a request with listen(), answer or cancel it, then check both the
// content and the number of results, since a listener must be told once.
struct ScannerTest : ::testing::Test {
    void SetUp() override {
        int w = 0, h = 0;
        auto qr = drawCode(ZXing::BarcodeFormat::QRCode, qrText, 240, 240, w, h);
        writePng(folder.path() / "staff.png", qr, w, h);
        auto ean = drawCode(ZXing::BarcodeFormat::EAN13, eanText, 300, 120, w, h);
        writeJpeg(folder.path() / "card.jpg", ean, w, h);
        // A valid PNG signature with no chunk behind it: the file is recognised as a PNG and then
        // fails to decode.
        std::ofstream(folder.path() / "broken.png") << "\x89PNG\r\n\x1a\nthen nothing";
        // A JPEG start, then a marker segment whose length runs past the end of the file.
        std::ofstream(folder.path() / "broken.jpg") << "\xff\xd8\xff\xdb\x7f\xffnot a table";
    }

    std::vector<ScanResult> heard;
    ScanListener listen() {
        return [this](const ScanResult& r) { heard.push_back(r); };
    }

    // The Thai text after the bar shows that characters beyond ASCII survive encoding and decoding
    // as UTF-8.
    const std::string qrText = "STAFF-0042|โปรโมชั่น";
    // Thirteen digits, the last being the check digit: 17 from the odd places plus 3 * 22 from the
    // even ones is 83, and 7 more reaches 90.
    const std::string eanText = "5901234123457";
    testing_support::TempFolder folder;
    DesktopScanner scanner;
};

}  // namespace

TEST_F(ScannerTest, DecodesAQrPngAndAnEan13JpegOfTheRequestedKinds) {
    scanner.open({"", {"qr"}, {}}, listen());
    EXPECT_TRUE(scanner.answerImage(folder.path() / "staff.png"));
    scanner.open({"Barcode Scanner", {"ean8", "ean13"}, {"images/searching.png", "images/found.png"}},
                 listen());
    // The options are readable while the request is open, so whoever draws the scanner can take
    // its title from them.
    EXPECT_EQ(scanner.options()->title, "Barcode Scanner");
    EXPECT_TRUE(scanner.answerImage(folder.path() / "card.jpg"));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].text, qrText);
    EXPECT_EQ(heard[1].text, eanText);
    // A result closes the request, so each picture above needed its own open().
    EXPECT_FALSE(scanner.isOpen());
}

TEST_F(ScannerTest, PicturesWithoutAReadableCodeBecomeErrors) {
    struct Case {
        std::vector<std::string> kinds;
        const char* file;
        const char* code;
    };
    const std::vector<Case> cases = {
        {{"ean8", "ean13"}, "staff.png", "notfound"},  // a QR code where a barcode was asked for
        {{"qr"}, "card.jpg", "notfound"},
        {{}, "broken.png", "unreadable"},
        {{}, "broken.jpg", "unreadable"},
        {{}, "no-such-file.png", "unreadable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        heard.clear();
        scanner.open({"", c.kinds, {}}, listen());
        // True means that an open request received its result, not that a code was found: even the
        // missing file returns true, and the failure arrives through the listener.
        EXPECT_TRUE(scanner.answerImage(folder.path() / c.file));
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_FALSE(heard[0].ok());
        EXPECT_EQ(heard[0].error.code, c.code);
        // A failed read must stay distinct from a cancel, since a page may want to report the one
        // and ignore the other.
        EXPECT_FALSE(heard[0].cancelled());
    }
}

// A picture handed to the scanner is read only when its header is within the picture
// limit: a bomb is "unreadable" and says why, as cut-off and corrupt files do.
TEST_F(ScannerTest, PictureBombsAndBrokenFilesAreUnreadableWithTheirReason) {
    auto cases = picture_bombs::bombs();
    for (auto& c : picture_bombs::broken()) cases.push_back(std::move(c));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The unnamed stream is flushed and closed at the end of the statement, so the scanner
        // sees the complete file. Each case overwrites the one before.
        std::ofstream(folder.path() / "picture", std::ios::binary) << c.bytes;
        heard.clear();
        scanner.open({"", {"qr"}, {}}, listen());
        EXPECT_TRUE(scanner.answerImage(folder.path() / "picture"));
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].error.code, "unreadable");
        // The second "picture" is the file's name. The bracket is left open in the expected text
        // because more detail may follow the reason.
        EXPECT_NE(heard[0].error.message.find("cannot read picture picture (" + c.reason), std::string::npos)
            << heard[0].error.message;
    }
    // The bound is the scanner's setting: under a lower one the staff QR picture is refused.
    const PictureLimits small{200 * 200};
    // The limits are passed by address, so small has to stay alive through the scan below. The
    // staff code was drawn at 240x240, 57600 pixels, which is over the 40000 allowed here.
    scanner.setPictureLimits(&small);
    heard.clear();
    scanner.open({"", {"qr"}, {}}, listen());
    EXPECT_TRUE(scanner.answerImage(folder.path() / "staff.png"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].error.message.find("over the picture limit of 40000 pixels (200x200)"),
              std::string::npos)
        << heard[0].error.message;
}

TEST_F(ScannerTest, CancelReopenAndGoneOwnerEachReachTheRightListenerOnce) {
    EXPECT_FALSE(scanner.answer("nobody asked"));

    int changes = 0;
    scanner.setChangeListener([&] { ++changes; });
    scanner.open({}, listen());
    EXPECT_TRUE(scanner.isOpen());
    EXPECT_TRUE(scanner.cancel());
    // The first cancel closed the request, so the second finds nothing to cancel and the listener
    // is not told again.
    EXPECT_FALSE(scanner.cancel());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].cancelled());
    EXPECT_EQ(heard[0].error.message, kScanCancelledMessage);

    std::vector<std::string> second;
    scanner.open({}, listen());
    // Opening over an open request first cancels the older one through its own listener, then
    // installs the new one. The answer that follows reaches only the second.
    scanner.open({}, [&](const ScanResult& r) { second.push_back(r.text.value_or("error")); });
    EXPECT_EQ(heard.size(), 2u) << "the replaced request hears that it was cancelled";
    EXPECT_TRUE(heard[1].cancelled());
    EXPECT_TRUE(scanner.answer("1234"));
    EXPECT_EQ(second, std::vector<std::string>{"1234"});

    auto page = std::make_unique<Lifetime>();
    scanner.open({}, listen(), page->guard());
    // Destroying the page's Lifetime closes the request without a word: heard stays at 2, because
    // the listener belongs to a page that no longer exists.
    page.reset();
    EXPECT_FALSE(scanner.isOpen());
    EXPECT_FALSE(scanner.answer("late"));
    EXPECT_EQ(heard.size(), 2u);
    // Only a lower bound, so the test does not fix how many notices a replaced request or a
    // vanished owner produces.
    EXPECT_GE(changes, 5);
}
