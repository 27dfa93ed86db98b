// Redrawing only what changed: an unchanged frame draws nothing, a change redraws only its
// dirty areas, moving layers are composited from their cache and texts are not re-shaped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/display.h"
#include "engine/fonts.h"
#include "render_fixture.h"

namespace {

using namespace rendertest;
using eng::Color;

// Paints a device pixel behind the renderer's back: it survives only where nothing redraws.
void mark(Scene& scene, int x, int y) {
    auto* data = cairo_image_surface_get_data(scene.renderer.surface());
    // The stride counts bytes, so the row is found on the byte pointer first and only then is x
    // counted in 32-bit pixels. The value is opaque green, a colour these scenes do not use.
    reinterpret_cast<std::uint32_t*>(data + y * scene.renderer.stride())[x] = 0xff00ff00;
    // Cairo must be told that pixels were changed behind its back, or it may go on with what it
    // holds of the surface.
    cairo_surface_mark_dirty(scene.renderer.surface());
}

TEST(Frame, UnchangedFrameDrawsNothing) {
    Scene scene(1080, 1920);
    box(scene.stage.root(), 0, 0, 320, 580, eng::colors::white);
    scene.stage.root().add<eng::Text>("ไม่เปลี่ยน", std::string(eng::kRegularFont), 25)->setPosition(160, 100);
    EXPECT_FALSE(scene.renderer.renderFrame().empty());
    // The count is taken after the first frame, which has to draw, so two further frames with no
    // change must leave it as it is.
    const auto drawn = scene.renderer.stats().framesDrawn;
    EXPECT_TRUE(scene.renderer.renderFrame().empty());
    EXPECT_TRUE(scene.renderer.renderFrame().empty());
    EXPECT_EQ(scene.renderer.stats().framesDrawn, drawn);
}

TEST(Frame, ChangeRedrawsOnlyItsDirtyArea) {
    Scene scene(1080, 1920);
    box(scene.stage.root(), 0, 0, 320, 580, eng::colors::white);
    auto* small = box(scene.stage.root(), 100, 100, 20, 20, red());
    scene.renderer.renderFrame();
    // Both marks lie on the white box but far from the square, so only a redraw larger than needed
    // would paint over them.
    mark(scene, 10, 10);
    mark(scene, 1000, 1800);

    small->setFill(blue());
    auto areas = scene.renderer.renderFrame();
    ASSERT_EQ(areas.size(), 1u);
    const auto& a = areas[0];
    // About the square's 68 × 66 device pixels plus the anti-aliasing margin, not more.
    EXPECT_LE(a.width * a.height, 90 * 90);
    // At 1080 / 320 = 3.375 pixels a unit the square runs from 337.5 to 405, so the area must be
    // rounded outwards to take in the half-covered column at its left.
    EXPECT_LE(a.x, 337);
    EXPECT_GE(a.x + a.width, 405);
    EXPECT_EQ(scene.at(110, 110), kBlue);
    EXPECT_EQ(scene.device(10, 10), (Rgb{0, 255, 0}));      // untouched
    EXPECT_EQ(scene.device(1000, 1800), (Rgb{0, 255, 0}));  // untouched

    // A move dirties the old and the new place: the old one is cleared.
    small->setPosition(200, 300);
    areas = scene.renderer.renderFrame();
    // The old and the new place are far apart and must stay two areas; one area around both would
    // redraw everything between them.
    EXPECT_EQ(areas.size(), 2u);
    EXPECT_EQ(scene.at(110, 110), kWhite);
    EXPECT_EQ(scene.at(210, 310), kBlue);
    EXPECT_EQ(scene.device(10, 10), (Rgb{0, 255, 0}));
}

TEST(Frame, RemovingANodeClearsWhereItWas) {
    Scene scene;
    auto* gone = box(scene.stage.root(), 50, 50, 40, 40, red());
    scene.renderer.renderFrame();
    gone->removeSelf();
    scene.renderer.renderFrame();
    // Nothing lies under the removed box, so the cleared place shows the black background.
    EXPECT_EQ(scene.at(70, 70), kBlack);
}

// A page-like subtree: background, a few texts and a picture.
eng::Group* page(Scene& scene) {
    // The picture is written into this scene's own folder, so two scenes can each build the same
    // page.
    scene.writePng("tile.png", 40, 40, Color::rgb(0, 0.5, 0));
    auto* group = scene.stage.root().add<eng::Group>();
    box(*group, 0, 0, 320, 580, eng::colors::white);
    for (int i = 0; i < 5; ++i) {
        auto* t = group->add<eng::Text>("แสตมป์ " + std::to_string(i), std::string(eng::kRegularFont), 25);
        t->setPosition(160, 60 + 50 * i);
        t->setColor(eng::colors::black);
    }
    auto* tile = group->add<eng::Image>("tile.png", eng::BaseDir::Resource, 80, 80);
    tile->setPosition(160, 450);
    return group;
}

TEST(Frame, MovingLayerMatchesDirectDrawingAndMakesNoLayouts) {
    Scene cached(640, 1160), direct(640, 1160);
    auto* slid = page(cached);
    auto* plain = page(direct);
    // Only one of the two equal pages gets a layer; the other is drawn node by node and serves as
    // the reference.
    slid->setCacheAsLayer(true);
    cached.renderer.renderFrame();
    direct.renderer.renderFrame();
    // Read after both first frames, when the texts of both scenes have been shaped; the counter is
    // shared by the scenes, so moving either page must add nothing.
    const auto layoutsBefore = eng::TextEngine::layoutsMade();
    for (int step = 1; step <= 12; ++step) {
        const double x = 233.0 * step / 12 + 0.37;  // fractional positions on purpose
        slid->setX(x);
        // There are two device pixels to a unit here. At step 1, x is about 19.79, or 39.57
        // pixels; rounding gives 40, so the reference stands at 20.0, where the layer is expected
        // to land.
        plain->setX(std::round(x * 2) / 2);  // the layer lands on whole device pixels
        cached.renderer.renderFrame();
        direct.renderer.renderFrame();
    }
    EXPECT_EQ(eng::TextEngine::layoutsMade(), layoutsBefore);
    // Of the twelve moves at least ten must be composited from the layer, which may be built only
    // once; building it anew for each step would cost more than drawing directly.
    EXPECT_GE(cached.renderer.stats().layerBlits, 10u);
    EXPECT_LE(cached.renderer.stats().layerBuilds, 1u);
    int differing = 0;
    for (int y = 0; y < 1160; y += 3)
        for (int x = 0; x < 640; x += 3)
            if (!near(cached.device(x, y), direct.device(x, y), 24)) ++differing;
    EXPECT_EQ(differing, 0);
    // After the last step the page's left edge is at about 233.4, so x = 100 is uncovered and x =
    // 300 lies on its white background, above the first text.
    EXPECT_EQ(cached.at(100, 60), kBlack);  // left of the slid page: background
    EXPECT_EQ(cached.at(300, 20), kWhite);
}

TEST(Frame, LayerWhoseContentChangesIsRedrawn) {
    Scene scene;
    auto* slid = page(scene);
    slid->setCacheAsLayer(true);
    auto* marker = box(*slid, 10, 10, 20, 20, red());
    scene.renderer.renderFrame();
    slid->setX(10);
    scene.renderer.renderFrame();
    slid->setX(20);
    scene.renderer.renderFrame();  // now composited from the layer
    // The content changes in the same frame as the next move, so a renderer that merely shifts the
    // old layer would still show red.
    marker->setFill(blue());
    slid->setX(30);
    scene.renderer.renderFrame();
    // With the group at 30 the marker covers 40 to 60 across and 10 to 30 down, so this is its
    // middle.
    EXPECT_EQ(scene.at(50, 20), kBlue);
}

TEST(Frame, NewDeviceSizeRedrawsEverything) {
    Scene scene;
    box(scene.stage.root(), 0, 0, 160, 580, red());
    scene.renderer.renderFrame();
    scene.stage.setDevicePixelSize({640, 1160});
    auto areas = scene.renderer.renderFrame();
    ASSERT_EQ(areas.size(), 1u);
    // A new size leaves no earlier pixel usable, so one area covers the whole surface.
    EXPECT_EQ(areas[0], (eng::PixelRect{0, 0, 640, 1160}));
    // At 640 pixels the box ends at 160 × 2 = 320; the two samples lie just left and just right of
    // that edge.
    EXPECT_EQ(scene.device(318, 1000), kRed);
    EXPECT_EQ(scene.device(322, 1000), kBlack);
}

// The frame's memory is the renderer's own (in large pages where the system has them): at
// every size it starts clear, takes the whole frame and is made anew when the size changes.
TEST(Frame, FrameMemoryStartsClearAndFollowsTheSize) {
    Scene scene(1080, 1920);
    box(scene.stage.root(), 0, 0, 160, 580, red());
    for (const auto& [w, h] : {std::pair{1080, 1920}, {721, 1283}, {2, 3}, {1080, 1920}}) {
        scene.stage.setDevicePixelSize({double(w), double(h)});
        scene.renderer.renderFrame();
        cairo_surface_t* frame = scene.renderer.surface();
        ASSERT_EQ(cairo_surface_status(frame), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(frame), w);
        EXPECT_EQ(cairo_image_surface_get_height(frame), h);
        EXPECT_GE(scene.renderer.stride(), w * 4);
        EXPECT_EQ(scene.device(0, 0), kRed) << w << "x" << h;
        EXPECT_EQ(scene.device(w - 1, h - 1), kBlack) << w << "x" << h;
    }
#ifdef __linux__
    // A full screen starts on a large-page boundary: the first frame touches four pages.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(scene.renderer.pixels()) % (2u << 20), 0u);
#endif
}

// A window that shows the device 1:1 lends its own pixels: the frames are drawn straight
// into them, whole after each change of memory, and never into memory of another size.
TEST(Frame, FramesDrawnIntoLentMemoryAreWholeAndGoBackWhole) {
    Scene scene;
    box(scene.stage.root(), 0, 0, 160, 580, red());
    auto* moving = box(scene.stage.root(), 200, 10, 20, 20, blue());
    scene.renderer.renderFrame();
    std::vector<std::uint32_t> lent(320 * 580, 0xff00ff00);
    auto lentAt = [&](int x, int y) { return rgbOf(lent[static_cast<std::size_t>(y) * 320 + x]); };
    scene.renderer.drawInto(reinterpret_cast<std::uint8_t*>(lent.data()), 320, 580, 320 * 4);
    EXPECT_EQ(scene.renderer.renderFrame(), (std::vector<eng::PixelRect>{{0, 0, 320, 580}}));
    EXPECT_EQ(lentAt(10, 500), kRed);
    EXPECT_EQ(lentAt(300, 500), kBlack);  // the whole frame, not only what changed
    moving->setY(100);
    scene.renderer.renderFrame();
    EXPECT_EQ(lentAt(210, 110), kBlue);
    EXPECT_EQ(lentAt(210, 20), kBlack);

    scene.renderer.drawInto(nullptr, 0, 0, 0);  // back to its own memory, drawn whole
    std::fill(lent.begin(), lent.end(), 0xff00ff00);
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.device(10, 500), kRed);
    EXPECT_EQ(scene.device(210, 110), kBlue);
    EXPECT_EQ(lentAt(10, 500), (Rgb{0, 255, 0}));

    std::vector<std::uint32_t> small(100 * 100, 0xff00ff00);
    scene.renderer.drawInto(reinterpret_cast<std::uint8_t*>(small.data()), 100, 100, 100 * 4);
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.device(10, 500), kRed);
    EXPECT_EQ(rgbOf(small[0]), (Rgb{0, 255, 0}));
}

TEST(Frame, WindowSizeFramesUseTheDevicePicturesAndScreenshotsStayFullSize) {
    Scene scene(1080, 1920);
    box(scene.stage.root(), 0, 0, 160, 290, red());
    scene.writePng("p.png", 20, 20, red());
    scene.writePng("p@3x.png", 60, 60, blue());  // the device's variant
    scene.stage.root().add<eng::Image>("p.png", eng::BaseDir::Temporary, 20, 20)->setPosition(210, 410);
    scene.renderer.setOutputSize(540, 960);
    EXPECT_FALSE(scene.renderer.renderFrame().empty());
    EXPECT_EQ(scene.renderer.pixelWidth(), 540);
    EXPECT_EQ(scene.renderer.pixelHeight(), 960);
    EXPECT_EQ(scene.at(80, 140), kRed);
    // Blue proves that the variant follows the device, 1080 / 320 = 3.375 and so factor 3, and not
    // the smaller window, where 540 / 320 is about 1.69 and the factor would be 2.
    EXPECT_EQ(scene.at(210, 410), kBlue);
    // Remembered before the screenshot and compared at the end: neither the screenshot nor a later
    // partial frame may add a resampling to this count.
    const auto scales = scene.renderer.stats().pictureScales;

    const auto file = scene.folder / "shot.png";
    ASSERT_TRUE(scene.renderer.saveScreenshot(file));
    cairo_surface_t* shot = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(shot), 1080);
    EXPECT_EQ(cairo_image_surface_get_height(shot), 1920);
    // Turns canvas units into pixels of the full-size picture, so (80, 140) reads column 270 of
    // row 463. The row offset is in bytes, hence the cast only after it is added.
    auto shotAt = [&](double x, double y) {
        const auto* row = cairo_image_surface_get_data(shot) +
                          static_cast<int>(y * 1920 / 580) * cairo_image_surface_get_stride(shot);
        return rgbOf(reinterpret_cast<const std::uint32_t*>(row)[static_cast<int>(x * 1080 / 320)]);
    };
    EXPECT_EQ(shotAt(80, 140), kRed);
    EXPECT_EQ(shotAt(210, 410), kBlue);
    EXPECT_EQ(shotAt(250, 500), kBlack);
    cairo_surface_destroy(shot);

    // The window's frame and its kept copy are left as they were.
    EXPECT_TRUE(scene.renderer.renderFrame().empty());
    // The marker lies on the picture, so this frame has to redraw part of the picture, and it must
    // do so from the copy kept for the window.
    auto* marker = box(scene.stage.root(), 205, 405, 4, 4, red());
    marker->setX(206);
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.renderer.stats().pictureScales, scales);
    EXPECT_EQ(scene.at(215, 415), kBlue);
}

// A frame whose areas lie under an opaque rectangle starts drawing at it; what is under a
// translucent one, or beside the areas, still shows.
TEST(Frame, OpaqueCoverHidesWhatIsUnderItOnly) {
    struct Case {
        double coverAlpha;
        bool underShows;
    };
    for (const Case c : {Case{1.0, false}, Case{0.5, true}}) {
        SCOPED_TRACE(c.coverAlpha);
        Scene scene(640, 1160);
        box(scene.stage.root(), 0, 0, 320, 580, red());  // under everything
        // The group is moved down by 100, so the cover spans 100 to 400 on the canvas and its
        // position has to be worked out through its parent.
        auto* page = scene.stage.root().add<eng::Group>();
        page->setPosition(0, 100);
        auto* cover = box(*page, 0, 0, 320, 300, eng::colors::white);
        cover->setAlpha(c.coverAlpha);
        auto* moving = box(*page, 20, 20, 40, 40, blue());
        scene.renderer.renderFrame();
        // The first frame draws all nodes, so only the difference made by the second one is
        // compared.
        const auto nodes = scene.renderer.stats().nodesDrawn;
        moving->setX(100);
        scene.renderer.renderFrame();
        // Both the old and the new place of the moving box lie under the cover. When opaque,
        // drawing starts at the cover: cover and box, 2 nodes. When translucent, the red box
        // beneath is needed too, which makes 3.
        EXPECT_EQ(scene.renderer.stats().nodesDrawn - nodes, c.underShows ? 3u : 2u);
        EXPECT_EQ(scene.at(110, 130), kBlue);
        // This is where the box was. White at half strength over red keeps 255 in red and gives
        // 255 / 2, rounded to 128, in the other two channels.
        EXPECT_EQ(scene.at(30, 130), c.underShows ? (Rgb{255, 128, 128}) : kWhite) << scene.at(30, 130);
        // This point is above the cover and outside both areas, so the red of the first frame must
        // still be there.
        EXPECT_EQ(scene.at(30, 50), kRed);
    }
}

}  // namespace
