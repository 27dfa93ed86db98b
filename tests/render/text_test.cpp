// Text: Thai shaped and wrapped at word boundaries, ink inside the box the tree reports
// (the dirty areas are built from it), alignment in a box.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <set>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/fonts.h"
#include "render_fixture.h"

namespace {

using rendertest::kBlack;
using rendertest::kWhite;
using rendertest::Scene;

// Device-pixel box of everything that is not white.
eng::Rect inkBox(const Scene& scene) {
    int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
    for (int y = 0; y < scene.renderer.pixelHeight(); ++y)
        for (int x = 0; x < scene.renderer.pixelWidth(); ++x)
            if (!rendertest::near(scene.device(x, y), kWhite, 30)) {
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
            }
    if (r < 0) return {};
    return {double(l), double(t), double(r - l + 1), double(b - t + 1)};
}

void whiteBackground(Scene& scene) {
    auto* bg = scene.stage.root().add<eng::Rectangle>(320, 580);
    bg->setAnchor(0, 0);
    bg->setFill(eng::colors::white);
}

// "Cat eats fish every day" in short everyday words, repeated without spaces as Thai is
// written: every line must start at one of these words.
const std::vector<std::string> kWords = {"แมว", "กิน", "ปลา", "ทุก", "วัน"};

TEST(Text, ThaiParagraphWrapsAtWordBoundaries) {
    std::string paragraph;
    std::set<int> wordStarts;
    for (int i = 0; i < 6; ++i)
        for (const auto& w : kWords) {
            wordStarts.insert(static_cast<int>(paragraph.size()));
            paragraph += w;
        }
    paragraph += " ผู้ใหญ่ที่สุดก็ไม่ชอบน้ำ";  // stacked vowels and tone marks for the picture

    Scene scene(640, 1160);
    whiteBackground(scene);
    auto* text = scene.stage.root().add<eng::Text>(paragraph, std::string(eng::kRegularFont), 25);
    text->setBox(200, 0);
    text->setAnchor(0, 0);
    text->setPosition(60, 60);
    text->setColor(eng::colors::black);
    scene.renderer.renderAll();
    ASSERT_TRUE(scene.renderer.saveScreenshot(VELORA_BINARY_DIR "/render-thai-paragraph.png"));

    auto layout = scene.renderer.text().layout(
        {paragraph, std::string(eng::kRegularFont), 25, 200, eng::TextAlign::Left});
    const int lines = pango_layout_get_line_count(layout.get());
    EXPECT_GE(lines, 4);
    for (int i = 1; i < lines; ++i) {
        const int start = pango_layout_get_line_readonly(layout.get(), i)->start_index;
        if (start < static_cast<int>(paragraph.find(' '))) {
            EXPECT_TRUE(wordStarts.count(start)) << "line " << i << " starts inside a word at byte " << start;
        }
    }
    // The wrapped text is as tall as its lines, and the tree sees that height.
    EXPECT_GT(text->height(), 3 * 25 * eng::TextEngine::kSizeFactor);
}

TEST(Text, InkStaysInsideTheReportedBox) {
    struct Case {
        std::string text, font;
        double size;
    };
    const Case cases[] = {
        {"ผู้ใหญ่ที่สุดก็ไม่ชอบน้ำ", std::string(eng::kRegularFont), 40},
        {"ฎีกาฏฐฤๅ ปั้นป่วน", std::string(eng::kLightFont), 30},
        {"VELORA APPLICATION gjpqy", std::string(eng::kRegularFont), 25},
        {"*12345*", std::string(eng::kBarcodeFont), 60},
        {"บัตร 🎉☕ ❤️", std::string(eng::kRegularFont), 30},  // a member's own card name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Scene scene(640, 1160);
        whiteBackground(scene);
        auto* text = scene.stage.root().add<eng::Text>(c.text, c.font, c.size);
        text->setPosition(160, 290);
        text->setColor(eng::colors::black);
        scene.renderer.renderAll();
        eng::Rect ink = inkBox(scene);
        ASSERT_FALSE(ink.empty());
        eng::Rect box = text->contentBounds();
        const eng::Rect device{box.x * 2, box.y * 2, box.width * 2, box.height * 2};
        EXPECT_TRUE(device.inflated(1).contains(ink.x, ink.y) &&
                    device.inflated(1).contains(ink.right(), ink.bottom()))
            << "ink " << ink.x << "," << ink.y << " " << ink.width << "x" << ink.height << " box " << device.x
            << "," << device.y << " " << device.width << "x" << device.height;
        // Centred on its position (the default anchor), and not a speck.
        EXPECT_NEAR(ink.centerX(), 320, 0.1 * device.width + 4);
        EXPECT_GT(ink.width, device.width * 0.7);
    }
}

// Emoji typed into a member's own texts draw as the colour pictures, not as boxes: the
// emoji face holds pictures of one size, scaled to the text's (the ink test above keeps
// them inside the text's box).
TEST(Fonts, EmojiDrawInColour) {
    if (!std::filesystem::exists("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"))
        GTEST_SKIP() << "no colour emoji face installed";
    Scene scene(640, 1160);
    whiteBackground(scene);
    auto* text = scene.stage.root().add<eng::Text>("🎉", std::string(eng::kRegularFont), 40);
    text->setPosition(160, 290);
    text->setColor(eng::colors::black);
    scene.renderer.renderAll();
    int coloured = 0;
    for (int y = 0; y < scene.renderer.pixelHeight(); ++y)
        for (int x = 0; x < scene.renderer.pixelWidth(); ++x) {
            const rendertest::Rgb p = scene.device(x, y);
            coloured += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80;
        }
    EXPECT_GT(coloured, 100);
}

// A promotion name three lines long in boxes of one, two and three lines and in one that
// fits it all: it shows the lines that fit, the last ending in "…", and draws nothing below
// its box, where the next line of the page begins.
TEST(Text, ALongTextShowsTheLinesThatFitAndEndsInAnEllipsis) {
    const std::string name = "ส่วนลดพิเศษสำหรับสมาชิกเวโลราเมื่อซื้อสินค้าครบห้าร้อยบาทรับแสตมป์เพิ่มอีกสองเท่า";
    const std::string font(eng::kRegularFont);
    for (int lines : {1, 2, 3, 9}) {
        SCOPED_TRACE(lines);
        Scene scene(640, 1160);
        whiteBackground(scene);
        auto* text = scene.stage.root().add<eng::Text>(name, font, 28);
        text->setColor(eng::colors::black);
        text->setAnchor(0, 0);
        text->setPosition(20, 100);
        text->fitLines(120, lines);
        auto layout =
            scene.renderer.text().layout({name, font, 28, 120, eng::TextAlign::Left, text->boxHeight()});
        const int full = pango_layout_get_line_count(
            scene.renderer.text().layout({name, font, 28, 120, eng::TextAlign::Left}).get());
        ASSERT_GE(full, 4);
        EXPECT_EQ(pango_layout_get_line_count(layout.get()), std::min(lines, full));
        EXPECT_EQ(pango_layout_is_ellipsized(layout.get()), lines < full);
        EXPECT_LE(text->measured().height, text->boxHeight() + 0.01);
        EXPECT_EQ(text->text(), name) << "the node keeps the whole text";

        scene.renderer.renderAll();
        const eng::Rect ink = inkBox(scene);
        ASSERT_FALSE(ink.empty());
        EXPECT_LE(ink.bottom(), (100 + text->boxHeight()) * 2 + 1);
        EXPECT_LE(ink.right(), (20 + 120) * 2 + 1);
    }
}

TEST(Text, AlignsInsideItsBox) {
    const std::pair<eng::TextAlign, double> cases[] = {
        {eng::TextAlign::Left, 10}, {eng::TextAlign::Center, 160}, {eng::TextAlign::Right, 310}};
    for (const auto& [align, expected] : cases) {
        Scene scene;
        whiteBackground(scene);
        auto* text = scene.stage.root().add<eng::Text>("ทดสอบ", std::string(eng::kRegularFont), 30);
        text->setBox(300, 0);
        text->setAlign(align);
        text->setPosition(160, 290);
        text->setColor(eng::colors::black);
        scene.renderer.renderAll();
        eng::Rect ink = inkBox(scene);
        double edge = align == eng::TextAlign::Left    ? ink.x
                      : align == eng::TextAlign::Right ? ink.right()
                                                       : ink.centerX();
        EXPECT_NEAR(edge, expected, 6) << static_cast<int>(align);
    }
}

// Bars fill their box with their quiet zones, whatever the alignment: the widest whole
// module that fits, centred, never past the box.
TEST(Text, BarcodeFillsItsBoxInsideItsQuietZones) {
    for (auto align : {eng::TextAlign::Left, eng::TextAlign::Center, eng::TextAlign::Right}) {
        Scene scene;
        whiteBackground(scene);
        auto* text = scene.stage.root().add<eng::Text>("*1*", std::string(eng::kBarcodeFont), 30);
        text->setBox(300, 40);
        text->setAlign(align);
        text->setPosition(160, 290);
        text->setColor(eng::colors::black);
        scene.renderer.renderAll();
        const eng::Rect ink = inkBox(scene);
        EXPECT_NEAR(ink.centerX(), 160, 6) << static_cast<int>(align);
        // "*1*" is 47 modules and 20 of quiet zone: 4 pixels a module in 300 pixels.
        EXPECT_EQ(ink.width, 47 * 4);
        EXPECT_GE(ink.x, 10 + 10 * 4);
        EXPECT_LE(ink.right(), 310 - 10 * 4);
    }
}

// A text box taller in text than in box: the renderer's measure lets it scroll exactly to
// its last line, and what is scrolled out stays clipped to the box.
TEST(Text, AScrolledTextBoxShowsItsLastLineInsideTheBox) {
    const std::string wide = "ทดสอบบรรทัดยาวเต็มกล่องข้อความ ทดสอบบรรทัดยาว";
    std::string detail = wide;
    for (int i = 2; i < 39; ++i) detail += "\nก";
    detail += "\n" + wide;
    Scene scene;
    whiteBackground(scene);
    auto* box = scene.stage.root().add<eng::TextField>(300, 335, true);
    box->setEditable(false);
    box->setFont(std::string(eng::kRegularFont), 16);
    box->setText(detail);
    box->setAnchor(0.5, 0);
    box->setPosition(160, 100);
    const eng::Rect inner = box->contentBounds();
    // The widest run of ink in a band of the box (device pixels, the outline left out).
    auto inkWidth = [&](double top, double bottom) {
        const eng::Rect band{inner.x + 6, top, inner.width - 12, bottom - top};
        int widest = 0;
        for (int y = int(band.y); y < int(band.bottom()); ++y) {
            int l = 1 << 30, r = -1;
            for (int x = int(band.x); x < int(band.right()); ++x)
                if (!rendertest::near(scene.device(x, y), kWhite, 60)) l = std::min(l, x), r = std::max(r, x);
            widest = std::max(widest, r - l);
        }
        return widest;
    };
    scene.renderer.renderAll();
    ASSERT_GT(box->maxScrollOffset(), 335);
    EXPECT_GT(inkWidth(inner.y, inner.y + 25), 150) << "the first line at the top";
    EXPECT_LT(inkWidth(inner.bottom() - 25, inner.bottom()), 40) << "a short line at the bottom";

    const auto layouts = eng::TextEngine::layoutsMade();
    box->setScrollOffset(box->maxScrollOffset());
    scene.renderer.renderAll();
    EXPECT_EQ(eng::TextEngine::layoutsMade(), layouts) << "scrolling lays nothing out again";
    EXPECT_LT(inkWidth(inner.y, inner.y + 25), 40) << "the first line scrolled away";
    EXPECT_GT(inkWidth(inner.bottom() - 28, inner.bottom() - 1), 150)
        << "the last line, whole, at the bottom";
    EXPECT_LT(inkWidth(inner.y - 40, inner.y - 2), 5) << "nothing drawn above the box";
}

}  // namespace

namespace {

TEST(Fonts, AppFontNamesMapToThaiFacesOrShippedFiles) {
    EXPECT_EQ(eng::TextEngine::faceFor(eng::kRegularFont).family, "Umpush");
    EXPECT_EQ(eng::TextEngine::faceFor(eng::kLightFont).weight, PANGO_WEIGHT_LIGHT);
    EXPECT_EQ(eng::TextEngine::faceFor("Sans").family, "Sans");

    // A font file shipped with the app is found by its own name.
    const auto dir = std::filesystem::temp_directory_path() / "velora-fonts-test";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file("/usr/share/fonts/truetype/tlwg/Loma.ttf", dir / "Loma.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "notes.txt") << "not a font";
    EXPECT_EQ(eng::TextEngine::addFontDirectory(dir), 1);
    EXPECT_EQ(eng::TextEngine::faceFor("Loma-Regular").family, "Loma");
    EXPECT_EQ(eng::TextEngine::faceFor("Loma").family, "Loma");
    EXPECT_EQ(eng::TextEngine::addFontDirectory(dir / "absent"), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The face Pango picks for the first character of `text` in `family`.
std::string faceDrawing(eng::TextEngine& engine, const std::string& family, const std::string& text) {
    auto layout = engine.layout({text, family, 25});
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    std::string name;
    if (run) {
        PangoFontDescription* desc = pango_font_describe(run->item->analysis.font);
        name = pango_font_description_get_family(desc);
        pango_font_description_free(desc);
    }
    pango_layout_iter_free(iter);
    return name;
}

TEST(Fonts, OnlyTheAppsFacesAreKnownAndGenericFamiliesMapOntoThem) {
    eng::TextEngine engine;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {eng::kRegularFont.data(), "Umpush"}, {"Sans", "Loma"},     {"sans-serif", "Loma"}, {"serif", "Loma"},
        {"monospace", "Tlwg Mono"},           {"Garuda", "Umpush"},
    };
    for (const auto& [family, face] : cases) EXPECT_EQ(faceDrawing(engine, family, "สมาชิก"), face) << family;
    // A sign the Thai faces lack still gets a real glyph.
    EXPECT_EQ(faceDrawing(engine, "Sans", "\u2603"), "DejaVu Sans");

    // The process's font configuration is the app's own: no other installed face is listed.
    FcPattern* all = FcPatternCreate();
    FcObjectSet* family = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* listed = FcFontList(nullptr, all, family);
    std::set<std::string> families;
    for (int i = 0; listed && i < listed->nfont; ++i) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(listed->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
            families.insert(reinterpret_cast<const char*>(name));
    }
    EXPECT_TRUE(families.count("Umpush"));
    EXPECT_FALSE(families.count("Garuda"));
    EXPECT_FALSE(families.count("Kinnari"));
    if (listed) FcFontSetDestroy(listed);
    FcObjectSetDestroy(family);
    FcPatternDestroy(all);
}

}  // namespace

TEST(Text, AWordBrokenAcrossLinesGetsNoHyphen) {
    // An address too long for its box breaks inside itself; each line must be exactly its
    // own piece of the text, as wide as that piece alone, with no hyphen added.
    const std::string address = "somchai.jaidee.velora.member@example-department-store.co.th";
    Scene scene(320, 580);
    eng::TextEngine& text = scene.renderer.text();
    auto layout = text.layout({address, std::string(eng::kRegularFont), 16, 120, eng::TextAlign::Left});
    const int lines = pango_layout_get_line_count(layout.get());
    ASSERT_GE(lines, 2);
    for (int i = 0; i < lines; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), i);
        const std::string piece = address.substr(line->start_index, line->length);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        const double lineWidth = double(logical.width) / PANGO_SCALE;
        const double pieceWidth = text.measure({piece, std::string(eng::kRegularFont), 16}).width;
        EXPECT_NEAR(lineWidth, pieceWidth, 0.5) << "line " << i << ": " << piece;
    }
}

TEST(Text, TheRendererMeasuresTheTextsOfTheStageItDrawsUntilItGoes) {
    // Narrow letters: the faces' width is far from the tree's estimate of half an em each.
    const std::string narrowLetters = "iiiiiiiiii";
    eng::Stage drawn, other;
    auto* onDrawn = drawn.root().add<eng::Text>(narrowLetters, std::string(eng::kRegularFont), 20);
    auto* onOther = other.root().add<eng::Text>(narrowLetters, std::string(eng::kRegularFont), 20);
    const double estimate = onOther->width();
    {
        eng::Renderer renderer(drawn);
        EXPECT_LT(onDrawn->width(), estimate * 0.8);
        EXPECT_DOUBLE_EQ(onOther->width(), estimate) << "another stage keeps its own measurer";
    }
    EXPECT_DOUBLE_EQ(onDrawn->width(), estimate) << "the renderer's hooks went with it";
}
