// Small scenes checked pixel by pixel: stretching, turning, clipping, masks, fading,
// custom drawing and text fields.
#include <gtest/gtest.h>

#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>

#include "engine/console.h"
#include "engine/display.h"
#include "engine/fonts.h"
#include "render_fixture.h"

namespace {

using namespace rendertest;
using eng::Color;

TEST(Scene, CanvasIsStretchedToTheDeviceInEachDirection) {
    Scene scene(1080, 1920);
    box(scene.stage.root(), 0, 0, 160, 290, red());
    scene.renderer.renderFrame();
    // Half the canvas is half the device in x (540 px) and in y (960 px), though 1080/320
    // and 1920/580 differ.
    EXPECT_EQ(scene.device(538, 958), kRed);
    EXPECT_EQ(scene.device(541, 958), kBlack);
    EXPECT_EQ(scene.device(538, 961), kBlack);
}

TEST(Scene, RotationTurnsCounterClockwiseForNegativeDegrees) {
    Scene scene;
    auto* bar = box(scene.stage.root(), 160, 290, 100, 10, red());
    bar->setAnchor(0, 0.5);
    bar->setRotation(-90);
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.at(160, 240), kRed);  // now reaches upwards
    EXPECT_EQ(scene.at(160, 330), kBlack);
    EXPECT_EQ(scene.at(210, 290), kBlack);
}

TEST(Scene, TurnedBarcodeStripDecodesOnTheDevice) {
    // The main scene's member strip: white, 70 wide, with the code turned to read upwards.
    Scene scene(1080, 1920);
    box(scene.stage.root(), 170, 20, 70, 560, eng::colors::white);
    auto* code = scene.stage.root().add<eng::Text>("*12345678*", std::string(eng::kBarcodeFont), 80);
    code->setPosition(205, 300);
    code->setRotation(-90);
    scene.renderer.renderFrame();
    ZXing::ImageView view(scene.renderer.pixels(), scene.renderer.pixelWidth(), scene.renderer.pixelHeight(),
                          ZXing::ImageFormat::XRGB, scene.renderer.stride());
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code39);
    hints.setTryCode39ExtendedMode(true);
    auto result = ZXing::ReadBarcode(view, hints);
    ASSERT_TRUE(result.isValid());
    EXPECT_EQ(ZXing::TextUtfEncoding::ToUtf8(result.text()), "12345678");
    // Turned: the symbol runs along y and stays inside the strip.
    EXPECT_GT(code->contentBounds().height, code->contentBounds().width);
    EXPECT_EQ(scene.count({0, 0, 169, 580}, kWhite, 60), 0);
    EXPECT_EQ(scene.count({241, 0, 79, 580}, kWhite, 60), 0);
}

TEST(Scene, ContainerClipsItsChildren) {
    Scene scene;
    auto* clip = scene.stage.root().add<eng::Container>(100, 100);
    clip->setPosition(160, 290);  // centred: the clip box is 110..210 × 240..340
    box(*clip, -150, -150, 300, 300, red());
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.at(112, 242), kRed);
    EXPECT_EQ(scene.at(208, 338), kRed);
    EXPECT_EQ(scene.at(108, 290), kBlack);
    EXPECT_EQ(scene.at(160, 342), kBlack);
}

TEST(Scene, CircularMaskCutsAPictureToACircle) {
    Scene scene(640, 1160);
    scene.writePng("avatar.jpg.png", 50, 50, blue());
    auto* avatar = scene.stage.root().add<eng::Image>("avatar.jpg.png", eng::BaseDir::Documents, 100, 100);
    avatar->setPosition(160, 290);
    avatar->setCircleMask(50);
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.at(160, 290), kBlue);
    EXPECT_EQ(scene.at(160 + 47, 290), kBlue);        // inside the circle, near its edge
    EXPECT_EQ(scene.at(160 + 45, 290 + 45), kBlack);  // the box's corner is cut away
    EXPECT_EQ(scene.at(160 - 45, 290 - 45), kBlack);
}

TEST(Scene, GroupFadesAsOnePictureAndLeavesFadeAlone) {
    Scene scene;
    box(scene.stage.root(), 0, 0, 320, 580, eng::colors::white);
    auto* group = scene.stage.root().add<eng::Group>();
    box(*group, 20, 20, 60, 60, red());
    box(*group, 50, 50, 60, 60, red());  // overlaps the first
    group->setAlpha(0.5);
    auto* leaf = box(scene.stage.root(), 200, 20, 60, 60, red());
    leaf->setAlpha(0.5);
    scene.renderer.renderFrame();
    const Rgb pink{255, 127, 127};
    EXPECT_TRUE(near(scene.at(30, 30), pink, 2)) << scene.at(30, 30);
    EXPECT_TRUE(near(scene.at(65, 65), pink, 2)) << scene.at(65, 65);  // no darker overlap
    EXPECT_TRUE(near(scene.at(230, 50), pink, 2)) << scene.at(230, 50);
}

TEST(Scene, ShapesStrokesAndRoundedCorners) {
    Scene scene(640, 1160);
    auto* panel = scene.stage.root().add<eng::RoundedRect>(200, 100, 20);
    panel->setPosition(160, 290);
    panel->setFill(eng::colors::white);
    panel->setStroke(red(), 4);
    auto* dot = scene.stage.root().add<eng::Circle>(10);
    dot->setPosition(160, 100);
    dot->setFill(blue());
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.at(160, 290), kWhite);
    EXPECT_EQ(scene.at(160, 240.5), kRed);  // the outline sits on the edge
    EXPECT_EQ(scene.at(61, 241), kBlack);   // the rounded corner is not filled
    EXPECT_EQ(scene.at(160, 100), kBlue);
    EXPECT_EQ(scene.at(168, 108), kBlack);
}

TEST(Scene, CustomNodeDrawsInItsOwnBox) {
    Scene scene(640, 1160);
    double seenW = 0, seenH = 0;
    auto* custom = scene.stage.root().add<eng::Custom>(80, 40, [&](cairo_t* cr, double w, double h) {
        seenW = w, seenH = h;
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, -100, -100, 1000, 1000);  // spills: clipped to the box
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, w / 2, h);
        cairo_fill(cr);
    });
    custom->setPosition(160, 290);
    scene.renderer.renderFrame();
    EXPECT_EQ(seenW, 80);
    EXPECT_EQ(seenH, 40);
    EXPECT_EQ(scene.at(125, 290), kRed);
    EXPECT_EQ(scene.at(195, 290), kBlue);
    EXPECT_EQ(scene.at(205, 290), kBlack);
    EXPECT_EQ(scene.at(160, 265), kBlack);
}

TEST(Scene, BrokenCustomDrawingDoesNotStopLaterFrames) {
    Scene scene;
    eng::console::Capture console;
    auto* custom = scene.stage.root().add<eng::Custom>(80, 40, [](cairo_t* cr, double, double) {
        cairo_restore(cr);  // unbalanced: breaks the context
        cairo_restore(cr);
    });
    custom->setPosition(160, 290);
    scene.renderer.renderFrame();
    custom->removeSelf();
    box(scene.stage.root(), 0, 0, 50, 50, red());
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.at(25, 25), kRed);
    EXPECT_TRUE(console.contains("drawing failed"));
}

TEST(Scene, DegenerateNodesDrawNothingAndBreakNothing) {
    Scene scene;
    eng::console::Capture console;
    auto& root = scene.stage.root();
    root.add<eng::Text>("ศูนย์", std::string(eng::kRegularFont), 0)->setPosition(100, 100);
    root.add<eng::Text>("", std::string(eng::kRegularFont), 20)->setPosition(100, 100);
    root.add<eng::Text>("*0*", std::string(eng::kBarcodeFont), 0)->setPosition(100, 100);
    auto* flat = root.add<eng::Group>();
    flat->setScale(0, 1);
    box(*flat, 0, 0, 100, 100, blue());
    root.add<eng::RoundedRect>(10, 10, 50)->setPosition(200, 200);  // radius larger than the box
    root.add<eng::Circle>(0)->setPosition(50, 50);
    root.add<eng::Image>("none.png", eng::BaseDir::Resource, 0, 0)->setPosition(10, 10);
    auto* field = root.add<eng::TextField>(100, 30);
    field->setFont(std::string(eng::kRegularFont), 0);
    field->setPosition(160, 400);
    auto* masked = box(root, 250, 250, 20, 20, blue());
    masked->setCircleMask(0);
    scene.renderer.renderFrame();
    box(root, 0, 500, 40, 40, red());
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.at(20, 520), kRed);
    EXPECT_EQ(scene.at(50, 50), kBlack);
    EXPECT_EQ(scene.at(260, 260), kBlack);
    EXPECT_FALSE(console.contains("drawing failed"));
}

TEST(Scene, TextFieldShowsPlaceholderSecureDotsAndCaret) {
    // Inside the outline only.
    auto inkIn = [](Scene& s, eng::TextField* f, Rgb colour) {
        return s.count(f->contentBounds().inflated(-3), colour, 30);
    };
    struct Case {
        const char* text;
        bool secure, focused;
        bool expectPlaceholder, expectCaret;
    };
    const Case cases[] = {
        {"", false, false, true, false},
        {"", false, true, true, true},
        {"secret", true, false, false, false},
        {"hello", false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Scene scene(640, 1160);
        box(scene.stage.root(), 0, 0, 320, 580, eng::colors::white);
        auto* field = scene.stage.root().add<eng::TextField>(200, 35);
        field->setPosition(160, 290);
        field->setPlaceholder("user");
        field->setText(c.text);
        field->setSecure(c.secure);
        field->setColor(red());  // typed text in red: its edges are never mistaken for grey
        field->setFocusedState(c.focused);
        scene.renderer.renderFrame();
        EXPECT_EQ(inkIn(scene, field, {178, 178, 178}) > 20, c.expectPlaceholder);
        EXPECT_EQ(inkIn(scene, field, {0, 122, 255}) > 10, c.expectCaret);
        EXPECT_EQ(inkIn(scene, field, kRed) > 20, !c.expectPlaceholder);
    }
    // Secure input draws one dot per character, never the letters.
    EXPECT_EQ(
        [] {
            eng::TextField f(100, 30);
            f.setText("abc");
            f.setSecure(true);
            return f.displayText();
        }(),
        "•••");
}

// A one-line text longer than its field scrolls inside it: while it is edited the field
// shows its end, where the caret is; otherwise its start. The text begins with spaces wider
// than the field, so ink shows only when the end is in view.
TEST(Scene, LongLineInAFieldShowsItsEndWhileEdited) {
    for (bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "edited" : "not edited");
        Scene scene(640, 1160);
        box(scene.stage.root(), 0, 0, 320, 580, eng::colors::white);
        auto* field = scene.stage.root().add<eng::TextField>(150, 35);
        field->setPosition(160, 290);
        field->setFont(std::string(eng::kRegularFont), 16);
        field->setText(std::string(80, ' ') + "ประภาพรรณ์ prapaphan@example.co.th");
        field->setColor(red());
        field->setFocusedState(focused);
        scene.renderer.renderFrame();
        const eng::Rect inside = field->contentBounds().inflated(-3);
        EXPECT_EQ(scene.count(inside, kRed, 30) > 20, focused);
        EXPECT_EQ(scene.count(inside, {0, 122, 255}, 30) > 10, focused) << "the caret";
        // Nothing is drawn outside the field.
        EXPECT_EQ(scene.count({0, 0, 320, 270}, kRed, 30), 0);
        EXPECT_EQ(scene.count({0, 0, 80, 580}, kRed, 30), 0);
    }
}

}  // namespace
