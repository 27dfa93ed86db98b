// What the login scene looks like with the app's own pictures: the fallback backgrounds
// compose one picture (one emblem, no bands), and the lifted form never shows black.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "engine/image_cache.h"
#include "engine/renderer.h"

namespace velora {
namespace {

using nlohmann::json;
using testing::AppFixture;

struct Rgb {
    int r, g, b;
};
Rgb at(const eng::Renderer& renderer, double x, double y) {
    const std::uint32_t p = renderer.pixel(static_cast<int>(x), static_cast<int>(y));
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
}
int difference(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

json introList(std::initializer_list<const char*> ids) {
    json list = json::array();
    for (const char* id : ids)
        list.push_back({{"id", id}, {"url", std::string("http://store.test/intro/") + id + ".png"}});
    return list;
}

// A plain slide picture in the picture cache, as the start-up download leaves it.
void putSlide(AppFixture& f, const std::string& name) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 58);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.2, 0.5, 0.8);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, (f.files.directory(eng::BaseDir::Temporary) / name).c_str());
    cairo_surface_destroy(s);
}

// Draws the fixture's stage with the shipped pictures and the fixture's own data folder.
struct Screen {
    explicit Screen(AppFixture& f)
        : renderer(f.stage, eng::directoryResolver(f.files.directory(eng::BaseDir::Resource),
                                                   f.files.directory(eng::BaseDir::Documents),
                                                   f.files.directory(eng::BaseDir::Caches),
                                                   f.files.directory(eng::BaseDir::Temporary))) {}
    eng::Renderer renderer;
};

struct Background {
    const char* name;
    json intro;
    bool slide;  // "1.png" is a real picture in the cache
};

TEST(LoginLook, FallbackBackgroundsComposeOnePicture) {
    // "fail": the emblem sits inside the name plate; a list whose first picture is missing:
    // the emblem above it.
    const Background cases[] = {{"no pictures", json{{"status", "fail"}}, false},
                                {"first picture missing", introList({"1", "2"}), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        Screen screen(f);
        eng::Renderer& renderer = screen.renderer;
        f.putPicture("2.png");
        f.launchToLogin(c.intro);
        ASSERT_TRUE(f.showsImage("assets/velora.png"));
        auto logos = f.visibleImages("logo.png");
        ASSERT_EQ(logos.size(), 1u);
        const eng::Rect logo = logos[0]->contentBounds();
        const_cast<eng::Image*>(logos[0])->setVisible(false);
        renderer.renderAll();

        // Under the emblem there is only ground: no second emblem shows beside or behind it.
        const Rgb ground = at(renderer, logo.centerX(), logo.y);
        int worst = 0;
        for (double y = logo.y; y < logo.y + logo.height; y += 2)
            for (double x = logo.x; x < logo.x + logo.width; x += 2)
                worst = std::max(worst, difference(at(renderer, x, y), ground));
        EXPECT_LE(worst, 12) << "something drawn under the emblem";

        // Down the left edge, above the form, the ground changes gently: no band starts or
        // ends anywhere.
        int edge = 0, edgeAt = -1;
        for (int y = 1; y < 450; ++y) {
            const int d = difference(at(renderer, 5, y), at(renderer, 5, y - 1));
            if (d > edge) edge = d, edgeAt = y;
        }
        EXPECT_LE(edge, 6) << "an edge at y " << edgeAt;
    }
}

TEST(LoginLook, LiftedFormShowsNoBlackAboveTheKeyboard) {
    const Background cases[] = {{"static background", json{{"status", "fail"}}, false},
                                {"slideshow", introList({"1"}), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        Screen screen(f);
        eng::Renderer& renderer = screen.renderer;
        if (c.slide) putSlide(f, "1.png");
        f.launchToLogin(c.intro);
        ASSERT_EQ(f.showsImage("1.png"), c.slide);
        ASSERT_TRUE(f.typeInto("ชื่อผู้ใช้", ""));
        f.advance(500);
        ASSERT_TRUE(f.native.keyboardVisible());
        ASSERT_LT(f.liftedForm("sclogin")->y(), 0);  // the form went up
        renderer.renderAll();
        const int keyboardTop = static_cast<int>(580 - f.native.keyboardHeight());
        for (int y = 0; y < keyboardTop; ++y)
            for (int x : {2, 160, 317}) {
                const Rgb p = at(renderer, x, y);
                ASSERT_GT(p.r + p.g + p.b, 30) << "black at " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace velora
