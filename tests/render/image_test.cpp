// Pictures: PNG and JPEG decoding, the density variant for the device, the shared cache,
// and files that are missing, broken or named to escape their folder.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "../engine/support/picture_bombs.h"
#include "engine/console.h"
#include "engine/display.h"
#include "engine/image_cache.h"
#include "render_fixture.h"

namespace {

using namespace rendertest;
namespace fs = std::filesystem;

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the caller goes on. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Images, VariantNamesAndFactors) {
    EXPECT_EQ(eng::variantName("assets/menu.png", 2), "assets/menu@2x.png");
    EXPECT_EQ(eng::variantName("logo.png", 1), "logo.png");
    // The dot belongs to the folder, not to an extension, so the suffix goes at the very end of
    // the name.
    EXPECT_EQ(eng::variantName("a.b/noext", 3), "a.b/noext@3x");
    // The pairs sit on both sides of each step: 1.49 stays at 1 while 1.5 takes 2, 2.99 stays at 2
    // while 3.0 takes 3, and 6 is held at the largest factor, 4.
    const std::pair<double, int> factors[] = {{1.0, 1}, {1.49, 1},  {1.5, 2}, {2.99, 2},
                                              {3.0, 3}, {3.375, 3}, {4.0, 4}, {6, 4}};
    for (auto [scale, factor] : factors) EXPECT_EQ(eng::variantFactorFor(scale), factor) << scale;
}

TEST(Images, DeviceScalePicksTheVariantAndKeepsTheCanvasSize) {
    struct Case {
        int deviceWidth;
        Rgb expected;
    };
    // Only a plain and an @2x file exist: @3x devices fall back to @2x, small ones to plain.
    const Case cases[] = {{320, kRed}, {480, kBlue}, {1080, kBlue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deviceWidth);
        // The height follows the 320 × 580 canvas, so a width of 480 gives 870 and both axes have
        // nearly the same scale.
        Scene scene(c.deviceWidth, c.deviceWidth * 580 / 320);
        scene.writePng("assets/icon.png", 30, 20, red());
        scene.writePng("assets/icon@2x.png", 60, 40, blue());
        auto* icon = scene.stage.root().add<eng::Image>("assets/icon.png", eng::BaseDir::Resource);
        icon->setPosition(160, 290);
        scene.renderer.renderFrame();
        EXPECT_EQ(scene.at(160, 290), c.expected);
        // The @2x file is 60 × 40 pixels, yet the node must report the same size on each device or
        // layouts would shift with the density.
        EXPECT_EQ(icon->width(), 30);  // in canvas units whatever the file's density
        EXPECT_EQ(icon->height(), 20);
    }
}

TEST(Images, JpegIsDecodedAndStretchedToItsBox) {
    Scene scene(640, 1160);
    // A small picture with a red left and a blue right half, so that stretching and orientation
    // can both be read from two samples.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 8);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 8, 8);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 8, 0, 8, 8);
    cairo_fill(cr);
    cairo_destroy(cr);
    ASSERT_TRUE(eng::writeJpeg(s, scene.folder / "avatar.jpg", 95));
    cairo_surface_destroy(s);

    auto* pic = scene.stage.root().add<eng::Image>("avatar.jpg", eng::BaseDir::Documents, 200, 50);
    pic->setPosition(160, 290);
    scene.renderer.renderFrame();
    // The box is centred on (160, 290) and spans 60 to 260 across, so 80 and 240 lie well inside
    // the halves. JPEG loses some colour, hence the wide tolerance.
    EXPECT_TRUE(near(scene.at(80, 290), kRed, 40)) << scene.at(80, 290);
    EXPECT_TRUE(near(scene.at(240, 290), kBlue, 40)) << scene.at(240, 290);
    // A height of 50 around 290 begins at 265, so 260 is just above the picture.
    EXPECT_EQ(scene.at(160, 260), kBlack);  // 50 units high, no more
}

TEST(Images, MissingOrBrokenFilesDrawNothingAndAreReportedOnce) {
    Scene scene;
    // The first bytes are a real PNG signature, so this file fails during decoding and not because
    // its kind is unknown; the broken JPEG below works the same way.
    writeBytes(scene.folder / "broken.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));
    writeBytes(scene.folder / "broken.jpg", std::string("\xff\xd8\xff\xe0 truncated", 15));
    writeBytes(scene.folder / "text.png", "just some words");
    writeBytes(scene.folder / "empty.jpg", "");
    // Capturing starts before the pictures are added, so a report made at any point from then on
    // is counted.
    eng::console::Capture console;
    const char* names[] = {"nothere.png", "broken.png", "broken.jpg",
                           "text.png",    "empty.jpg",  "../escape.png"};
    for (const char* name : names) {
        auto* img = scene.stage.root().add<eng::Image>(name, eng::BaseDir::Temporary, 100, 100);
        img->setPosition(160, 290);
    }
    auto* mover = box(scene.stage.root(), 0, 0, 10, 10, red());
    for (int frame = 0; frame < 5; ++frame) {
        mover->setX(frame * 20);  // keep frames coming over the pictures' area
        // Without a change a frame draws nothing, so this makes all five frames meet the bad
        // pictures again; a report per frame would then show as five mentions.
        scene.stage.invalidateAll();
        scene.renderer.renderFrame();
    }
    EXPECT_EQ(scene.at(160, 290), kBlack);
    for (const char* name : names) {
        int mentions = 0;
        // Lines are matched by the bare file name, so "../escape.png" is found whether the report
        // shows the whole name or only its last part.
        for (const auto& line : console.lines())
            if (line.find(fs::path(name).filename().string()) != std::string::npos) ++mentions;
        EXPECT_EQ(mentions, 1) << name;
    }
    for (const auto& child : scene.stage.root().children())
        if (child->kind() == eng::NodeKind::Image) {
            EXPECT_EQ(static_cast<eng::Image&>(*child).state(), eng::Image::State::Failed);
        }
}

// Every bomb is refused from its header, before any pixel is made: it draws nothing and
// the console names the limit, and a lower limit set on the cache refuses more.
TEST(Images, PictureBombsAreRefusedUnreadAndTheConsoleNamesTheLimit) {
    Scene scene(320, 580);
    eng::console::Capture console;
    eng::ImageCache& cache = scene.renderer.images();
    int n = 0;
    for (const auto& bomb : picture_bombs::bombs()) {
        SCOPED_TRACE(bomb.name);
        const std::string name = "bomb" + std::to_string(n++) + ".png";
        writeBytes(scene.folder / name, bomb.bytes);
        EXPECT_EQ(cache.load(name, eng::BaseDir::Resource), nullptr);
        EXPECT_FALSE(cache.naturalSize(name, eng::BaseDir::Resource));
        EXPECT_TRUE(console.contains(name + " (" + bomb.reason + ")"));
    }
    scene.writePng("assets/icon.png", 30, 20, red());
    EXPECT_NE(cache.load("assets/icon.png", eng::BaseDir::Resource), nullptr);
    const eng::PictureLimits small{300};
    cache.setPictureLimits(&small);
    scene.writePng("assets/wide.png", 31, 20, red());
    EXPECT_EQ(cache.load("assets/wide.png", eng::BaseDir::Resource), nullptr);
    EXPECT_TRUE(console.contains("PNG of 31x20 pixels is over the picture limit of 300 pixels"));
}

TEST(Images, DecodedPicturesAreSharedUntilTheFileChanges) {
    Scene scene;
    scene.writePng("bg.png", 8, 8, red());
    eng::ImageCache& cache = scene.renderer.images();
    auto first = cache.load("bg.png", eng::BaseDir::Resource);
    auto again = cache.load("bg.png", eng::BaseDir::Resource);
    ASSERT_TRUE(first);
    // The same pointer comes back, so the second load shares the decoded pixels instead of making
    // a copy.
    EXPECT_EQ(first, again);
    const auto decodes = cache.decodes();

    scene.writePng("bg.png", 16, 16, blue());  // a download replaced it
    // Two quick writes may carry the same file time, so it is pushed two seconds ahead to make the
    // change certain to be noticed.
    fs::last_write_time(scene.folder / "bg.png",
                        fs::last_write_time(scene.folder / "bg.png") + std::chrono::seconds(2));
    auto fresh = cache.load("bg.png", eng::BaseDir::Resource);
    ASSERT_TRUE(fresh);
    // The first picture is still held here, so its address cannot have been used again and a
    // different pointer really means a new picture.
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->pixelWidth(), 16);
    EXPECT_EQ(cache.decodes(), decodes + 1);
}

// Laying a page out asks for picture sizes: they come from the file headers, nothing is
// decoded until a picture is drawn.
TEST(Images, SizesComeFromTheHeaderWithoutDecoding) {
    Scene scene(640, 1160);  // factor 2: the @2x variant
    scene.writePng("assets/wide@2x.png", 300, 40, red());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 33, 17);
    ASSERT_TRUE(eng::writeJpeg(s, scene.folder / "photo.jpg", 80));
    cairo_surface_destroy(s);
    std::ofstream(scene.folder / "fake.png") << "\x89PNG but nothing more";
    eng::ImageCache& cache = scene.renderer.images();
    cache.setDeviceScale(2);
    EXPECT_EQ(cache.naturalSize("assets/wide.png", eng::BaseDir::Resource), (eng::Size{150, 20}));
    EXPECT_EQ(cache.naturalSize("photo.jpg", eng::BaseDir::Resource), (eng::Size{33, 17}));
    EXPECT_EQ(cache.decodes(), 0u);
    // A header that cannot be read is decoded, which says what is wrong.
    EXPECT_EQ(cache.naturalSize("fake.png", eng::BaseDir::Resource), std::nullopt);
    auto picture = cache.load("assets/wide.png", eng::BaseDir::Resource);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->naturalSize(), (eng::Size{150, 20}));
}

// Decoding ahead: the helper thread decodes, the cache holds the picture until released,
// and drawing it then decodes nothing more. Off (as in tests), prepare has nothing to do.
TEST(Images, DecodingAheadHoldsThePictureUntilItIsReleased) {
    Scene scene;
    scene.writePng("bg.png", 64, 64, blue());
    eng::ImageCache& cache = scene.renderer.images();
    cache.setRetainedBytes(0);  // nothing kept but what is held
    EXPECT_TRUE(cache.prepare("bg.png", eng::BaseDir::Resource));
    EXPECT_EQ(cache.decodes(), 0u);

    cache.setDecodeAhead(true);
    EXPECT_FALSE(cache.prepare("bg.png", eng::BaseDir::Resource));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!cache.prepare("bg.png", eng::BaseDir::Resource) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(cache.decodes(), 1u);
    EXPECT_EQ(cache.preparedCount(), 1u);
    EXPECT_TRUE(cache.prepare("missing.png", eng::BaseDir::Resource));  // nothing to wait for
    std::weak_ptr<eng::Picture> held = cache.load("bg.png", eng::BaseDir::Resource);
    EXPECT_EQ(cache.decodes(), 1u);
    EXPECT_FALSE(held.expired());
    cache.releasePrepared();
    // Kept now only as the newest picture within the budget: the next one takes its place.
    scene.writePng("other.png", 8, 8, red());
    cache.load("other.png", eng::BaseDir::Resource);
    EXPECT_TRUE(held.expired());
}

// A fully opaque PNG (written with an alpha channel) is drawn without blending.
TEST(Images, OpaquePicturesLoseTheirUnusedAlpha) {
    Scene scene;
    scene.writePng("solid.png", 8, 8, red());
    scene.writePng("glass.png", 8, 8, eng::Color::rgb(1, 0, 0, 0.5));
    eng::ImageCache& cache = scene.renderer.images();
    auto solid = cache.load("solid.png", eng::BaseDir::Resource);
    auto glass = cache.load("glass.png", eng::BaseDir::Resource);
    ASSERT_TRUE(solid && glass);
    EXPECT_TRUE(solid->opaque());
    EXPECT_FALSE(glass->opaque());
    EXPECT_EQ(rgbOf(*reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(solid->surface()))),
              kRed);
}

TEST(Images, ResolverKeepsNamesInsideTheirFolder) {
    auto resolve = eng::directoryResolver("/res", "/docs", "/cache", "/tmp/app");
    EXPECT_EQ(resolve("assets/menu.png", eng::BaseDir::Resource), fs::path("/res/assets/menu.png"));
    EXPECT_EQ(resolve("12.png", eng::BaseDir::Temporary), fs::path("/tmp/app/12.png"));
    // One name each for the ways a path can leave its folder: "assets/../../x.png", for instance,
    // would end at /x.png, outside /res. Even "./x.png", which stays inside, is refused.
    for (const char* bad : {"", "../x.png", "assets/../../x.png", "/etc/passwd", "a\\b.png", "./x.png"})
        EXPECT_FALSE(resolve(bad, eng::BaseDir::Resource)) << bad;
    EXPECT_FALSE(resolve("sub/x.png", eng::BaseDir::Documents));  // only plain names outside resources
    // Only the resource folder was given, so a name in the caches folder has nowhere to resolve to
    // and yields no path.
    EXPECT_FALSE(eng::directoryResolver("/res")("x.png", eng::BaseDir::Caches));
}

}  // namespace
