// Pixels the renderer computes itself rather than through Cairo: a picture painted with an
// opacity (each frame of a fade, a translucent icon) shows Cairo's own pixels to the last bit,
// opaque or translucent, whole or through a partial redraw; a picture drawn larger than its
// file is resampled where Cairo would put it, the same pixels in every part of a redraw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/display.h"
#include "render_fixture.h"

namespace {

using namespace rendertest;

constexpr int kX = 13, kY = 7, kW = 101, kH = 37;  // odd place and size: no lane lines up
const eng::Color kGround = eng::Color::rgb(0.96, 0.95, 0.9);

// A gradient in every channel; `translucent` gives it a falling alpha as well.
cairo_surface_t* gradient(bool translucent) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    auto* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint32_t a = translucent ? 255 - (x * 2 + y) % 256 : 255;
            const std::uint32_t r = (x * 5) % 256 * a / 255, g = (y * 7) % 256 * a / 255,
                                b = (x * y) % 256 * a / 255;
            reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] =
                a << 24 | r << 16 | g << 8 | b;
        }
    cairo_surface_mark_dirty(s);
    return s;
}

// What Cairo draws for the same scene: the ground, the picture at `alpha`, and `cover`.
std::vector<std::uint32_t> reference(const std::string& file, double alpha, const eng::Rect& cover) {
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 580);
    cairo_t* cr = cairo_create(frame);
    cairo_set_source_rgba(cr, kGround.r, kGround.g, kGround.b, 1);
    cairo_paint(cr);
    cairo_surface_t* picture = cairo_image_surface_create_from_png(file.c_str());
    cairo_set_source_surface(cr, picture, kX, kY);
    cairo_paint_with_alpha(cr, alpha);
    cairo_surface_destroy(picture);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, cover.x, cover.y, cover.width, cover.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(frame);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 580; ++y)
        for (int x = 0; x < 320; ++x)
            pixels.push_back(reinterpret_cast<const std::uint32_t*>(
                cairo_image_surface_get_data(frame) + y * cairo_image_surface_get_stride(frame))[x]);
    cairo_surface_destroy(frame);
    return pixels;
}

// The pixels of the picture's box and a margin around it that differ from Cairo's.
int differences(const Scene& scene, const std::vector<std::uint32_t>& expected) {
    int wrong = 0;
    for (int y = 0; y < kY + kH + 8; ++y)
        for (int x = 0; x < kX + kW + 8; ++x) wrong += scene.renderer.pixel(x, y) != expected[y * 320 + x];
    return wrong;
}

TEST(ComputedPixels, APictureWithAnOpacityShowsCairosOwnPixels) {
    for (const bool translucent : {false, true}) {
        Scene scene;
        const std::string name = translucent ? "translucent.png" : "opaque.png";
        cairo_surface_t* file = gradient(translucent);
        cairo_surface_write_to_png(file, (scene.folder / name).c_str());
        cairo_surface_destroy(file);
        box(scene.stage.root(), 0, 0, 320, 580, kGround);
        auto* picture = scene.stage.root().add<eng::Image>(name, eng::BaseDir::Temporary, kW, kH);
        picture->setAnchor(0, 0);
        picture->setPosition(kX, kY);
        auto* cover = box(scene.stage.root(), -40, 0, 20, 10, eng::Color::rgb(0, 0, 1));
        // The steps of a fade, with the opacities where Cairo's rounding turns.
        for (const double alpha : {0.001, 0.004, 0.0042, 0.1, 0.5, 0.75, 0.9961, 0.9979, 1.0}) {
            picture->setAlpha(alpha);
            scene.renderer.renderFrame();
            EXPECT_EQ(differences(
                          scene, reference((scene.folder / name).string(), alpha, eng::Rect{-40, 0, 20, 10})),
                      0)
                << name << " at " << alpha;
        }
        // A redraw of only part of it: a square moved across its corner.
        picture->setAlpha(0.37);
        scene.renderer.renderFrame();
        cover->setPosition(kX + kW - 12, kY + 5);
        scene.renderer.renderFrame();
        EXPECT_EQ(differences(scene, reference((scene.folder / name).string(), 0.37,
                                               eng::Rect{kX + kW - 12.0, kY + 5.0, 20, 10})),
                  0)
            << name << " redrawn in part";
    }
}

// A banner's file (620 x 400) stretched over its box on a 1080 x 1920 screen, at whole and at
// fractional places: within a few levels of Cairo's bilinear resampling everywhere (the two
// round sample places to 1/128 pixel apart; a picture half a pixel off would be dozens of
// levels off on this steep gradient).
TEST(ComputedPixels, AnEnlargedPictureLandsWhereCairoPutsItAndRedrawsInPartAlike) {
    for (const double x : {5.0, 5.3}) {
        Scene scene(1080, 1920);
        cairo_surface_t* file = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 620, 400);
        auto* data = cairo_image_surface_get_data(file);
        for (int y = 0; y < 400; ++y)
            for (int px = 0; px < 620; ++px)
                reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(file))[px] =
                    0xff000000u | std::uint32_t(px * 5 % 256) << 16 | std::uint32_t(y * 7 % 256) << 8 |
                    std::uint32_t(px * y % 256);
        cairo_surface_mark_dirty(file);
        cairo_surface_write_to_png(file, (scene.folder / "banner.png").c_str());
        auto* banner = scene.stage.root().add<eng::Image>("banner.png", eng::BaseDir::Temporary, 310, 200);
        banner->setAnchor(0, 0);
        banner->setPosition(x, 63.7);
        scene.renderer.renderFrame();

        const double sx = 1080.0 / 320, sy = 1920.0 / 580;  // the canvas is 320 x 580 units
        cairo_surface_t* expected = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1080, 1920);
        cairo_t* cr = cairo_create(expected);
        cairo_scale(cr, sx, sy);
        cairo_translate(cr, x, 63.7);
        cairo_scale(cr, 310.0 / 620, 200.0 / 400);
        cairo_set_source_surface(cr, file, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_destroy(cr);
        const int x0 = int(std::lround(x * sx)) + 2, y0 = int(std::lround(63.7 * sy)) + 2;
        const int x1 = int(std::lround((x + 310) * sx)) - 2, y1 = int(std::lround((63.7 + 200) * sy)) - 2;
        int worst = 0;
        std::vector<std::uint32_t> whole;
        for (int y = y0; y < y1; ++y)
            for (int px = x0; px < x1; ++px) {
                const std::uint32_t a = scene.renderer.pixel(px, y);
                const std::uint32_t b =
                    reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(expected) +
                                                           y * cairo_image_surface_get_stride(expected))[px];
                for (int shift = 0; shift < 32; shift += 8) {
                    const int d = std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff));
                    worst = std::max(worst, d);
                }
                whole.push_back(a);
            }
        EXPECT_LE(worst, 6) << "at x " << x;
        cairo_surface_destroy(expected);
        cairo_surface_destroy(file);

        // A square moved across the picture redraws two small parts of it: the same pixels.
        auto* cover = box(scene.stage.root(), 100, 120, 7, 9, eng::Color::rgb(0, 0, 1));
        scene.renderer.renderFrame();
        cover->setPosition(-20, 0);
        scene.renderer.renderFrame();
        int changed = 0;
        std::size_t i = 0;
        for (int y = y0; y < y1; ++y)
            for (int px = x0; px < x1; ++px) changed += scene.renderer.pixel(px, y) != whole[i++];
        EXPECT_EQ(changed, 0) << "at x " << x;
    }
}

}  // namespace
