// What the renderer and the image cache keep between frames: resampled pictures within a
// byte budget (the least recently drawn let go first, made again when drawn again), those
// on screen kept up to a screen's worth, no lasting copy of a picture drawn larger than its
// file (a banner fading in place has one for the fade's frames only, within the fade
// budget), layers only while their group moves as one, decoded files within a budget while
// their sizes stay known.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/display.h"
#include "engine/fonts.h"
#include "engine/image_cache.h"
#include "render_fixture.h"

namespace {

using namespace rendertest;
using eng::Color;
using namespace std::chrono_literals;

constexpr std::size_t kCopyBytes = 100 * 100 * 4;  // a 50-unit square on the 640-pixel device

TEST(KeptPixels, ResampledPicturesBeyondTheBudgetAreLetGoOldestFirstAndComeBack) {
    Scene scene(640, 1160);
    const Color colors[] = {red(), blue(), Color::rgb(0, 1, 0)};
    eng::Image* pictures[3];
    for (int i = 0; i < 3; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        scene.writePng(name, 200, 200, colors[i]);  // shrunk to 100 × 100 device pixels
        pictures[i] = scene.stage.root().add<eng::Image>(name, eng::BaseDir::Temporary, 50, 50);
        pictures[i]->setPosition(-100, 100);  // off screen: not drawn
    }
    scene.renderer.setPictureBudget(kCopyBytes);
    scene.renderer.renderFrame();
    auto show = [&](int i) { pictures[i]->setX(40 + 100 * i); };
    for (int i = 0; i < 3; ++i) {  // brought in one after another, as a carousel would
        show(i);
        scene.renderer.renderFrame();
        pictures[i]->setX(-100);
        scene.renderer.renderFrame();
    }
    // Only the budget's worth stays: the copy drawn last.
    EXPECT_EQ(scene.renderer.keptPictureBytes(), kCopyBytes);
    const auto scales = scene.renderer.stats().pictureScales;

    for (int i = 0; i < 3; ++i) show(i);
    scene.renderer.renderFrame();  // all three in one frame: none is let go mid-frame
    EXPECT_EQ(scene.renderer.keptPictureBytes(), 3 * kCopyBytes);
    EXPECT_EQ(scene.renderer.stats().pictureScales, scales + 2);  // the two let go, made again
    EXPECT_EQ(scene.at(40, 100), kRed);
    EXPECT_EQ(scene.at(140, 100), kBlue);
    EXPECT_EQ(scene.at(240, 100), (Rgb{0, 255, 0}));

    pictures[0]->setX(45);  // one frame drawing only the first: the others stay on screen
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.renderer.keptPictureBytes(), 3 * kCopyBytes);
    pictures[1]->setX(-100);  // off screen they are the oldest, let go down to the budget
    pictures[2]->setX(-100);
    scene.renderer.renderFrame();
    EXPECT_LE(scene.renderer.keptPictureBytes(), 2 * kCopyBytes);
    pictures[2]->setVisible(false);
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.renderer.stats().pictureScales, scales + 2);
}

TEST(KeptPixels, PicturesOnScreenAreKeptUpToAScreenOfPixels) {
    Scene scene(640, 1160);
    scene.renderer.setPictureBudget(0);
    constexpr std::size_t kHalfScreen = std::size_t(640) * 580 * 4;
    for (int i = 0; i < 3; ++i) {  // three copies over the top half: more than a screen's worth
        const std::string name = "half" + std::to_string(i) + ".png";
        scene.writePng(name, 960, 870, blue());  // shrunk to 640 x 580 device pixels
        scene.stage.root().add<eng::Image>(name, eng::BaseDir::Temporary, 320, 290)->setPosition(160, 145);
    }
    auto* marker = box(scene.stage.root(), 10, 400, 20, 20, red());
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.renderer.keptPictureBytes(), 3 * kHalfScreen);  // all drawn in that frame
    marker->setX(100);                                              // a frame below them, drawing none
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.renderer.keptPictureBytes(), 2 * kHalfScreen);
}

TEST(KeptPixels, BigEnlargementSlidesAndFadesFromItsFileWithoutACopy) {
    Scene scene(640, 1160);
    scene.writePng("bg.png", 160, 290, blue());  // a quarter of the device's pixels
    auto* bg = scene.stage.root().add<eng::Image>("bg.png", eng::BaseDir::Temporary, 320, 580);
    bg->setPosition(160, 290);
    auto* marker = box(scene.stage.root(), 10, 10, 20, 20, red());
    scene.renderer.renderFrame();
    const auto decodes = scene.renderer.images().decodes();
    for (double alpha : {0.25, 0.5, 0.75}) {  // each step of a fade is a change of look
        bg->setAlpha(alpha);
        scene.renderer.renderFrame();
    }
    // Faded, it is drawn in strips: every row of the screen gets its share of blue.
    for (double y : {1.0, 100.0, 290.0, 578.0}) {
        const Rgb faded = scene.at(300, y);
        EXPECT_NEAR(faded.b, 191, 3) << "at y " << y;
        EXPECT_EQ(faded.r, 0) << "at y " << y;
    }
    bg->setAlpha(1);
    bg->setX(160 + 33.3);  // sliding by a fraction of a pixel
    marker->setX(100);
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.renderer.stats().pictureScales, 0u);
    EXPECT_EQ(scene.renderer.images().decodes(), decodes);
    // Only the file's pixels are kept: a copy at the drawn size would be four times as many.
    EXPECT_EQ(scene.renderer.keptPictureBytes(), std::size_t(160) * 290 * 4);
    EXPECT_EQ(scene.at(40, 20), kBlue);
    EXPECT_EQ(scene.at(110, 20), kRed);
    EXPECT_EQ(scene.at(300, 570), kBlue);
}

// A photo-like picture (every pixel differs from its neighbours), for comparing resamples.
void writeBanner(const Scene& scene, const std::string& name, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* row = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y, row += cairo_image_surface_get_stride(s))
        for (int x = 0; x < w; ++x)
            reinterpret_cast<std::uint32_t*>(row)[x] =
                0xff000000u | std::uint32_t((x * 37 + y * 11) & 255) << 16 |
                std::uint32_t((x * y + 3 * y) & 255) << 8 | std::uint32_t((x ^ (y * 7)) & 255);
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, (scene.folder / name).c_str());
    cairo_surface_destroy(s);
}

// Two banners enlarged from their files fade in on a page, as the dashboard's do: the
// first is resampled once for its fade (not once a frame) and its copy goes when the fade
// ends or the page is left; the second would pass the fade budget and is resampled in every
// frame; a banner fading as it slides in keeps no copy. Every frame shows exactly the
// pixels the same frames drawn without copies show.
TEST(KeptPixels, FadingBannerIsResampledOncePerFadeWithTheSamePixels) {
    constexpr std::size_t kBannerCopy = std::size_t(310) * 200 * 4;  // 155 x 100 units on 640 x 1160
    Scene copied(640, 1160), reference(640, 1160);
    copied.renderer.setFadeBudget(kBannerCopy + kBannerCopy / 2);
    reference.renderer.setFadeBudget(0);
    std::vector<eng::Group*> pages;
    std::vector<eng::Image*> top, middle;
    for (Scene* scene : {&copied, &reference}) {
        writeBanner(*scene, "top.png", 124, 80);
        writeBanner(*scene, "middle.png", 120, 70);
        auto* page = scene->stage.root().add<eng::Group>();
        box(*page, 0, 0, 320, 580, Color::rgb(0.96, 0.96, 0.97));
        // At fractional device places, as on a phone.
        top.push_back(page->add<eng::Image>("top.png", eng::BaseDir::Temporary, 155, 100));
        top.back()->setPosition(160.3, 70.2);
        middle.push_back(page->add<eng::Image>("middle.png", eng::BaseDir::Temporary, 155, 90));
        middle.back()->setPosition(160.3, 180.7);
        pages.push_back(page);
        scene->renderer.renderFrame();
    }
    auto frameOfBoth = [&](const std::string& when) {
        copied.renderer.renderFrame();
        reference.renderer.renderFrame();
        int differing = 0;
        for (int y = 0; y < 1160; ++y)
            for (int x = 0; x < 640; ++x) differing += copied.device(x, y) != reference.device(x, y);
        EXPECT_EQ(differing, 0) << when;
    };
    auto fade = [&](const std::string& name) {
        for (double alpha = 0.1; alpha < 0.95; alpha += 0.1) {
            for (int i = 0; i < 2; ++i) {
                top[i]->setAlpha(alpha);
                middle[i]->setAlpha(alpha);
            }
            frameOfBoth(name + " at " + std::to_string(alpha));
            EXPECT_EQ(copied.renderer.keptFadeBytes(), kBannerCopy);
        }
    };
    const auto scales = copied.renderer.stats().pictureScales;
    fade("first fade");
    EXPECT_EQ(copied.renderer.stats().pictureScales, scales + 1);
    EXPECT_EQ(reference.renderer.keptFadeBytes(), 0u);
    for (int i = 0; i < 2; ++i) top[i]->setAlpha(1), middle[i]->setAlpha(1);
    frameOfBoth("the fade's end");
    EXPECT_EQ(copied.renderer.keptFadeBytes(), 0u);

    fade("second fade");  // the next turn of the carousel: one resample again
    EXPECT_EQ(copied.renderer.stats().pictureScales, scales + 2);
    for (int i = 0; i < 2; ++i) top[i]->setVisible(false), middle[i]->setVisible(false);
    frameOfBoth("hidden mid-fade");
    EXPECT_EQ(copied.renderer.keptFadeBytes(), 0u);

    for (int i = 0; i < 2; ++i) top[i]->setVisible(true), middle[i]->setVisible(true);
    for (int step = 1; step <= 4; ++step) {  // fading in as its page slides in
        for (int i = 0; i < 2; ++i) {
            top[i]->setAlpha(0.2 * step);
            top[i]->setX(160.3 - 7.5 * step);
        }
        frameOfBoth("sliding step " + std::to_string(step));
        EXPECT_EQ(copied.renderer.keptFadeBytes(), 0u);
    }
    EXPECT_EQ(copied.renderer.stats().pictureScales, scales + 2);

    for (int i = 0; i < 2; ++i) top[i]->setAlpha(0.9);  // held still: the fade goes on from a copy
    frameOfBoth("still again");
    EXPECT_EQ(copied.renderer.keptFadeBytes(), kBannerCopy);
    copied.stage.root().remove(pages[0]);  // the page is left mid-fade
    EXPECT_EQ(copied.renderer.keptFadeBytes(), 0u);
}

// A carousel's turns: only the picture shown keeps decoded pixels; the next is readied on
// the helper thread before its turn, so the frame that shows it decodes nothing.
TEST(KeptPixels, HiddenCarouselPicturesGiveTheirPixelsBackAndTheNextIsReadyBeforeItsTurn) {
    Scene scene(640, 1160);
    scene.renderer.images().setDecodeAhead(true);
    const Color colors[] = {red(), blue(), Color::rgb(0, 1, 0)};
    const Rgb shown[] = {kRed, kBlue, Rgb{0, 255, 0}};
    constexpr std::size_t kFileBytes = std::size_t(124) * 80 * 4;  // drawn larger than the file
    std::vector<eng::Image*> pictures;
    box(scene.stage.root(), 0, 0, 320, 580, Color::rgb(1, 1, 1));  // the page's ground
    for (int i = 0; i < 3; ++i) {
        const std::string name = "banner" + std::to_string(i) + ".png";
        scene.writePng(name, 124, 80, colors[i]);
        pictures.push_back(scene.stage.root().add<eng::Image>(name, eng::BaseDir::Temporary, 155, 100));
        pictures.back()->setPosition(160, 100);
        pictures.back()->setVisible(i == 0);
    }
    eng::ImageCache& cache = scene.renderer.images();
    auto ready = [&](const eng::Image& picture) {
        const auto& hook = scene.stage.displayHooks().preparePicture;
        EXPECT_TRUE(hook);
        for (int i = 0; i < 1000 && hook && !hook(picture); ++i) std::this_thread::sleep_for(2ms);
        return hook && hook(picture);
    };
    ASSERT_TRUE(ready(*pictures[0]));
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.at(160, 100), kRed);

    for (int turn = 1; turn <= 4; ++turn) {  // round to the first picture again
        const int from = (turn - 1) % 3, to = turn % 3;
        ASSERT_TRUE(ready(*pictures[to])) << "turn " << turn;
        const auto decodes = cache.decodes();
        pictures[from]->setVisible(false);
        pictures[to]->setVisible(true);
        pictures[to]->setAlpha(0.5);  // the fade's first frame
        scene.renderer.renderFrame();
        EXPECT_EQ(cache.decodes(), decodes) << "turn " << turn << ": decoded in the frame that shows it";
        EXPECT_TRUE(near(scene.at(160, 100),
                         Rgb{(255 + shown[to].r) / 2, (255 + shown[to].g) / 2, (255 + shown[to].b) / 2}))
            << "turn " << turn << ": " << scene.at(160, 100);
        pictures[to]->setAlpha(1);
        scene.renderer.renderFrame();
        EXPECT_EQ(scene.at(160, 100), shown[to]) << "turn " << turn;
        EXPECT_EQ(scene.renderer.keptPictureBytes(), kFileBytes) << "turn " << turn << ": only the one shown";
    }

    // Turned by a touch to a picture not readied and no longer in the image cache: its
    // frames decode nothing and draw it once the helper thread has it.
    cache.setRetainedBytes(0);
    pictures[1]->setVisible(false);
    pictures[2]->setVisible(true);
    const auto decodes = cache.decodes();
    scene.renderer.renderFrame();
    EXPECT_EQ(cache.decodes(), decodes);
    for (int i = 0; i < 1000 && scene.at(160, 100) != shown[2]; ++i) {
        std::this_thread::sleep_for(2ms);
        scene.renderer.renderFrame();
    }
    EXPECT_EQ(scene.at(160, 100), shown[2]);
    EXPECT_EQ(cache.decodes(), decodes + 1) << "decoded once, on the helper thread";
    EXPECT_EQ(scene.renderer.keptPictureBytes(), kFileBytes);
}

TEST(KeptPixels, LayerIsGivenBackWhenTheSlideEndsAndKeptWithinItsBudget) {
    Scene scene(640, 1160);
    auto* first = scene.stage.root().add<eng::Group>();
    auto* second = scene.stage.root().add<eng::Group>();
    box(*first, 0, 0, 320, 580, red());
    box(*second, 0, 0, 120, 580, blue());
    second->setX(320);
    first->setCacheAsLayer(true);
    second->setCacheAsLayer(true);
    scene.renderer.setLayerBudget(std::size_t(640) * 1160 * 4);  // room for the first only
    scene.renderer.renderFrame();
    for (int step = 1; step <= 4; ++step) {
        first->setX(-40.0 * step);
        second->setX(320 - 40.0 * step);
        scene.renderer.renderFrame();
    }
    EXPECT_EQ(scene.renderer.stats().layerBuilds, 1u);
    EXPECT_EQ(scene.renderer.keptLayerBytes(), std::size_t(640) * 1160 * 4);
    EXPECT_EQ(scene.at(100, 300), kRed);    // the first, composited from its layer
    EXPECT_EQ(scene.at(200, 300), kBlue);   // the second, drawn directly
    EXPECT_EQ(scene.at(300, 300), kBlack);  // right of the second, which ends at 280

    // The slide is over: the hint goes, and so does the surface with the next frame.
    first->setCacheAsLayer(false);
    second->setCacheAsLayer(false);
    scene.renderer.renderFrame();
    EXPECT_EQ(scene.renderer.keptLayerBytes(), 0u);
    EXPECT_EQ(scene.at(100, 300), kRed);
}

TEST(KeptPixels, ImageCacheKeepsDecodedFilesWithinItsBudgetAndTheirSizesAlways) {
    Scene scene;
    scene.writePng("a.png", 40, 20, red());
    scene.writePng("b.png", 40, 20, blue());
    eng::ImageCache& cache = scene.renderer.images();
    cache.setRetainedBytes(40 * 20 * 4);  // one picture's worth
    const auto decodes = cache.decodes();

    auto held = cache.load("a.png", eng::BaseDir::Resource);
    ASSERT_TRUE(held);
    cache.load("b.png", eng::BaseDir::Resource);  // now the one retained
    EXPECT_EQ(cache.retainedBytes(), std::size_t(40 * 20 * 4));
    EXPECT_EQ(cache.load("a.png", eng::BaseDir::Resource), held);  // still shared with its holder
    EXPECT_EQ(cache.decodes(), decodes + 2);

    held.reset();
    cache.load("b.png", eng::BaseDir::Resource);  // decoded again, pushing out a: nobody holds it
    EXPECT_EQ(cache.decodes(), decodes + 3);
    ASSERT_EQ(cache.naturalSize("a.png", eng::BaseDir::Resource), (eng::Size{40, 20}));
    EXPECT_EQ(cache.decodes(), decodes + 3);  // the size is known without the pixels
    ASSERT_TRUE(cache.load("a.png", eng::BaseDir::Resource));
    EXPECT_EQ(cache.decodes(), decodes + 4);
}

}  // namespace

namespace {

// Without layers (as the program runs without a window) every frame of a slide shows the
// same pixels as with them, at whole-pixel offsets as at rest.
TEST(KeptPixels, SlideDrawnWithoutLayersShowsTheSamePixels) {
    Scene layered(640, 1160), direct(640, 1160);
    direct.renderer.setLayerBudget(0);
    std::vector<eng::Group*> pages;
    for (Scene* scene : {&layered, &direct}) {
        scene->writePng("photo.png", 90, 60, Color::rgb(0.2, 0.6, 0.3));
        auto* leaving = scene->stage.root().add<eng::Group>();
        auto* coming = scene->stage.root().add<eng::Group>();
        box(*leaving, 0, 0, 320, 580, red());
        box(*leaving, 30, 40, 100, 50, blue());
        leaving->add<eng::Image>("photo.png", eng::BaseDir::Resource, 90, 60)->setPosition(160, 300);
        box(*coming, 0, 0, 320, 580, Color::rgb(1, 1, 0.8));
        box(*coming, 200, 500, 90, 30, red());
        coming->add<eng::Text>("สมาชิก Velora", std::string(eng::kRegularFont), 25)->setPosition(40, 120);
        coming->setX(320);
        leaving->setCacheAsLayer(true);
        coming->setCacheAsLayer(true);
        pages.insert(pages.end(), {leaving, coming});
        scene->renderer.renderFrame();
    }
    for (int step = 1; step <= 8; ++step) {
        for (std::size_t i = 0; i < pages.size(); i += 2) {
            pages[i]->setX(-40.0 * step);
            pages[i + 1]->setX(320 - 40.0 * step);
        }
        layered.renderer.renderFrame();
        direct.renderer.renderFrame();
        int differing = 0;
        for (int y = 0; y < 1160; y += 3)
            for (int x = 0; x < 640; ++x) differing += layered.device(x, y) != direct.device(x, y);
        EXPECT_EQ(differing, 0) << "step " << step;
    }
    EXPECT_GT(layered.renderer.stats().layerBlits, 0u);
    EXPECT_EQ(direct.renderer.stats().layerBlits, 0u);
    EXPECT_EQ(direct.renderer.keptLayerBytes(), 0u);
}

}  // namespace
