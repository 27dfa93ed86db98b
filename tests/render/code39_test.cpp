// The Code 39 encoder and the symbol painter: bars only for texts Code 39 carries as they
// stand, whole-pixel modules and the quiet zone inside the box, read back by a decoder.
#include "engine/code39.h"

#include <gtest/gtest.h>

#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "engine/symbol.h"

namespace {

struct Scene {
    double scaleX, scaleY;  // device pixels per user unit
    double rotation;        // degrees
};

// A grey page with a box of `length` × `across` units painted with the text's symbol.
struct Painted {
    cairo_surface_t* surface = nullptr;
    bool painted = false;
    int side = 0;
    ~Painted() { cairo_surface_destroy(surface); }
    std::uint32_t at(int x, int y) const {
        const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                                 y * cairo_image_surface_get_stride(surface));
        return row[x] & 0xffffff;
    }
};

void paint(Painted& out, const std::string& text, double length, double across, Scene scene) {
    out.side = static_cast<int>(std::ceil(length * std::max(scene.scaleX, scene.scaleY))) + 40;
    out.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, out.side, out.side);
    cairo_t* cr = cairo_create(out.surface);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);  // not paper: the quiet zone is the painter's
    cairo_paint(cr);
    cairo_translate(cr, out.side / 2.0 + 0.3, out.side / 2.0 + 0.7);
    cairo_rotate(cr, scene.rotation * M_PI / 180);
    cairo_scale(cr, scene.scaleX, scene.scaleY);
    cairo_set_source_rgb(cr, 0, 0, 0);
    auto symbol = eng::code39::symbol(text);
    out.painted = symbol && eng::paintSymbol(cr, *symbol, -length / 2, -across / 2, length, across);
    cairo_destroy(cr);
    cairo_surface_flush(out.surface);
}

std::string decode(const Painted& p) {
    ZXing::ImageView view(cairo_image_surface_get_data(p.surface), p.side, p.side, ZXing::ImageFormat::XRGB,
                          cairo_image_surface_get_stride(p.surface));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code39);
    hints.setTryRotate(true);
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? ZXing::TextUtfEncoding::ToUtf8(result.text()) : "<no barcode>";
}

TEST(Code39, CarriesOnlyTextsItReadsBackAsTheyStand) {
    const std::pair<std::string, bool> cases[] = {
        {"12345", true},    {"AZ09 -.$/+%", true}, {"ST000001/30/DOC-7", true},
        {"", false},        {"a", false},          {"SHOP", true},
        {"shop", false},    {"A*B", false},        {"*", false},
        {"บัตร-123", false}, {"ร้าน🎁99", false},     {"12\t3", false},
        {"12345\n", false},
    };
    for (const auto& [text, carried] : cases) EXPECT_EQ(eng::code39::carries(text), carried) << text;
    // The font's start and stop marks around a value are the symbol's own.
    EXPECT_EQ(eng::code39::encode("*12*").widths, eng::code39::encode("12").widths);
    EXPECT_EQ(eng::code39::encode("*a*").modules, 0);
    EXPECT_FALSE(eng::code39::symbol("บัตร-123"));
    EXPECT_EQ(eng::code39::textWidth("ก", 40), 0);
}

TEST(Code39, PatternIsFramedAndCountsModules) {
    auto p = eng::code39::encode("1");
    ASSERT_EQ(p.widths.size(), 3 * 9 + 2u);  // start, "1", stop and two gaps
    EXPECT_EQ(p.modules, 3 * eng::code39::kCharModules + 2 * eng::code39::kGapModules);
    auto s = eng::code39::symbol("1");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->columns, p.modules);
    EXPECT_EQ(s->spanColumns(), p.modules + 2 * eng::code39::kQuietModules);
}

TEST(Code39, PaintedInsideItsBoxWithWholePixelModulesAndReadBack) {
    const Scene scenes[] = {{2.25, 2.207, 0},   {3.375, 3.31, 0},  {4.5, 4.414, 0},
                            {2.25, 2.207, -90}, {3.375, 3.31, 90}, {4.5, 4.414, 180}};
    for (const auto& scene : scenes)
        for (const std::string text : {"12345678", "ST000001/30/DOC-7", "8850999000012345"}) {
            SCOPED_TRACE(testing::Message()
                         << text << " at " << scene.scaleX << " turned " << scene.rotation);
            Painted p;
            const double length = 250, across = 40;
            paint(p, text, length, across, scene);
            ASSERT_TRUE(p.painted);
            EXPECT_EQ(decode(p), text);
            // Along the bars' middle line: everything off the grey is inside the box, the
            // first and last ten modules' worth are white, and every run is a whole multiple
            // of the narrowest one.
            const bool turned = std::fmod(std::fabs(scene.rotation), 180) == 90;
            const double along = scene.scaleX;  // user x runs along the bars, turned or not
            std::vector<std::uint32_t> line;
            for (int i = 0; i < p.side; ++i)
                line.push_back(turned ? p.at(p.side / 2, i) : p.at(i, p.side / 2));
            int first = 0, last = p.side - 1;
            while (first < p.side && line[first] == 0x808080) ++first;
            while (last >= 0 && line[last] == 0x808080) --last;
            EXPECT_GE(first, p.side / 2 - length * along / 2 - 1);
            EXPECT_LE(last, p.side / 2 + length * along / 2 + 1);
            // Where the painter says it paints, to the pixel: a page lays its texts out
            // against that box.
            const eng::Rect told =
                eng::symbolPaintBox(*eng::code39::symbol(text), {-length / 2, -across / 2, length, across},
                                    eng::pixelGridOf(eng::Matrix::rotationDegrees(scene.rotation) *
                                                     eng::Matrix::scaling(scene.scaleX, scene.scaleY)));
            EXPECT_EQ(last - first + 1, std::lround(told.width * along));
            EXPECT_NEAR(first, p.side / 2.0 + told.left() * along, 1.0);
            EXPECT_DOUBLE_EQ(told.height, across);
            std::vector<int> runs;
            for (int i = first; i <= last;) {
                int j = i;
                while (j <= last && line[j] == line[i]) ++j;
                runs.push_back(j - i);
                i = j;
            }
            ASSERT_GE(runs.size(), 3u);
            const int module = *std::min_element(runs.begin() + 1, runs.end() - 1);
            for (std::size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i] % module, 0) << i;
            EXPECT_GE(runs.front(), eng::code39::kQuietModules * module);
            EXPECT_GE(runs.back(), eng::code39::kQuietModules * module);
        }
}

TEST(Code39, ABoxTooShortForOnePixelAModulePaintsNothing) {
    Painted p;
    paint(p, "12345678901234567890", 60, 20, {1.0, 1.0, 0});
    EXPECT_FALSE(p.painted);
    for (int x = 0; x < p.side; ++x) ASSERT_EQ(p.at(x, p.side / 2), 0x808080u) << x;
    EXPECT_TRUE(eng::symbolPaintBox(*eng::code39::symbol("12345678901234567890"), {-30, -10, 60, 20},
                                    eng::pixelGridOf({}))
                    .empty());
}

}  // namespace
