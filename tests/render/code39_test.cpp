// The barcode painter must produce symbols a real decoder reads back.
#include "engine/code39.h"

#include <gtest/gtest.h>

#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>

#include <cairo.h>

namespace {

// How one symbol is put on the surface, so that the same text can be decoded at several sizes and
// turns.
struct Scene {
    double scale;     // device pixels per user unit
    double rotation;  // degrees
};

// Draws the text at font size `size` on white with a quiet zone and decodes it.
std::string drawAndDecode(const std::string& text, double size, Scene scene) {
    double w = eng::code39::textWidth(text, size), h = eng::code39::barHeight(size);
    // The decoder needs blank space beside the bars to find where the symbol starts and ends;
    // twelve narrow modules are left at each end.
    double quiet = 12 * eng::code39::moduleWidth(size);
    // The square's side comes from the symbol's length alone, so a quarter turn still fits. This
    // relies on the bars being shorter than the symbol is long.
    double extent = (w + 2 * quiet) * scene.scale;
    int side = static_cast<int>(extent) + 8;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The origin goes to the middle before turning and scaling, and the symbol is drawn from minus
    // half its size, so it turns about its own centre and stays on the surface at each angle.
    cairo_translate(cr, side / 2.0, side / 2.0);
    cairo_rotate(cr, scene.rotation * M_PI / 180);
    cairo_scale(cr, scene.scale, scene.scale * 0.98);  // stretched a little, as on a device
    cairo_set_source_rgb(cr, 0, 0, 0);
    eng::code39::draw(cr, text, -w / 2, -h / 2, size);
    cairo_destroy(cr);
    // Cairo has to finish pending drawing before the pixels are read directly from memory.
    cairo_surface_flush(surface);

    // The view only points at the surface's pixels, so the surface is destroyed after the decoder
    // has run, not before.
    ZXing::ImageView view(cairo_image_surface_get_data(surface), side, side, ZXing::ImageFormat::XRGB,
                          cairo_image_surface_get_stride(surface));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code39);
    // Extended mode joins the shift pairs again, so +A is read as a; without it lower-case text
    // would come back as pairs.
    hints.setTryCode39ExtendedMode(true);
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    cairo_surface_destroy(surface);
    return result.isValid() ? ZXing::TextUtfEncoding::ToUtf8(result.text()) : "<no barcode>";
}

TEST(Code39, SymbolsUseTheFullAsciiTable) {
    // Digits, capitals and a few signs stand for themselves and the rest become a shift sign and a
    // letter, so "$%+" gives /D, /E and /K. The NUL is built with a count because a plain literal
    // would end at it and be empty.
    const std::pair<std::string, std::string> cases[] = {
        {"*AZ09*", "*AZ09*"}, {"a", "+A"},       {"z", "+Z"},  {"/", "/O"},
        {"-. ", "-. "},       {"$%+", "/D/E/K"}, {":", "/Z"},  {";?@", "%F%J%V"},
        {"[_`", "%K%O%W"},    {"{\x7f", "%P%T"}, {"\t", "$I"}, {std::string(1, '\0'), "%U"},
        {"\x1b", "%A"},       {"ก1", "1"},  // a Thai letter has no code
    };
    for (const auto& [text, symbols] : cases) EXPECT_EQ(eng::code39::toSymbols(text), symbols) << text;
}

TEST(Code39, PatternAlternatesAndCountsModules) {
    auto p = eng::code39::encode("*1*");
    // Each character has nine bars and spaces and a narrow gap parts neighbours, so *1* gives 27 +
    // 2 = 29 widths.
    ASSERT_EQ(p.widths.size(), 3 * 9 + 2u);  // three characters and two gaps
    EXPECT_EQ(p.modules, 3 * eng::code39::kCharModules + 2 * eng::code39::kGapModules);
    EXPECT_EQ(eng::code39::encode("").modules, 0);
    EXPECT_EQ(eng::code39::encode("กขค").widths.size(), 0u);
}

TEST(Code39, DecodesBackAtDeviceScalesAndTurns) {
    const Scene scenes[] = {{1.0, 0},   {1.7, 0},     {2.25, 0},  {2.6, 0},
                            {3.375, 0}, {3.375, -90}, {2.25, 90}, {3.31, 180}};
    for (const auto& scene : scenes) {
        SCOPED_TRACE(testing::Message() << "scale " << scene.scale << " rotation " << scene.rotation);
        // The stars are the start and stop signs, which the decoder strips, so the expected text
        // lacks them.
        EXPECT_EQ(drawAndDecode("*12345678*", 60, scene), "12345678");
        EXPECT_EQ(drawAndDecode("*Ab-1/x*", 80, scene), "Ab-1/x");
    }
}

TEST(Code39, EveryPrintableCharacterRoundTrips) {
    std::string all;
    // The star is left out because inside the text it would read as the stop sign. The 94
    // characters that remain are split into halves of 47.
    for (char c = ' '; c <= '~'; ++c)
        if (c != '*') all += c;
    // Split in two so the symbol stays a sensible length.
    std::string first = all.substr(0, all.size() / 2), second = all.substr(all.size() / 2);
    EXPECT_EQ(drawAndDecode("*" + first + "*", 20, {2.0, 0}), first);
    EXPECT_EQ(drawAndDecode("*" + second + "*", 20, {2.0, 0}), second);
}

}  // namespace
