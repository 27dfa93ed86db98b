// The bottom menu as the member sees it: five icons of one kind, and labels that each keep
// to their own slot in the faces the app really draws with.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "engine/renderer.h"

namespace velora {
namespace {

using testing::AppFixture;

const eng::Group* bottomMenu(const AppFixture& f) {
    const eng::Group* found = nullptr;
    f.stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.node->name() == "buttom_menu") found = static_cast<const eng::Group*>(v.node);
    });
    return found;
}

TEST(ButtomMenu, LabelsKeepToTheirSlotsAtOneSize) {
    AppFixture f;
    eng::Renderer renderer(f.stage);  // real text measurement
    f.launchWithSession();
    const eng::Group* menu = bottomMenu(f);
    ASSERT_TRUE(menu);
    std::vector<const eng::Text*> labels;
    for (const auto& child : menu->children())
        if (child->kind() == eng::NodeKind::Text)
            labels.push_back(static_cast<const eng::Text*>(child.get()));
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[3]->text(), "ชอปปิ้งออนไลน์");

    double lastRight = 0;
    for (const eng::Text* label : labels) {
        SCOPED_TRACE(label->text());
        EXPECT_DOUBLE_EQ(label->fontSize(), labels[0]->fontSize());
        const eng::Rect box = label->contentBounds();
        EXPECT_GE(box.x - lastRight, 8) << "too close to the label before it";
        lastRight = box.x + box.width;
    }
    EXPECT_LE(lastRight, 320 - 4);
}

// The pixels of a shipped picture.
struct Picture {
    explicit Picture(const std::filesystem::path& file)
        : surface(cairo_image_surface_create_from_png(file.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface); }
    bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    std::uint32_t at(int x, int y) const {
        const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
    cairo_surface_t* surface;
};

TEST(ButtomMenu, IconsAreOneFamilyOfRedLineIconsOnAClearGround) {
    AppFixture f;
    f.launchWithSession();
    const eng::Group* menu = bottomMenu(f);
    ASSERT_TRUE(menu);
    int icons = 0;
    for (const auto& child : menu->children()) {
        if (child->kind() != eng::NodeKind::Image) continue;
        const auto* icon = static_cast<const eng::Image*>(child.get());
        SCOPED_TRACE(icon->file());
        ++icons;
        Picture picture(f.files.directory(eng::BaseDir::Resource) / icon->file());
        ASSERT_TRUE(picture.ok());
        // No tile behind the sign: the corners are clear.
        for (auto [x, y] : {std::pair{0, 0}, {picture.width() - 1, 0}, {0, picture.height() - 1}})
            EXPECT_EQ(picture.at(x, y) >> 24, 0u);
        // Every solid pixel is the store's dark red (158, 29, 34); a line sign leaves most
        // of the square clear.
        int solid = 0, offColour = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const std::uint32_t p = picture.at(x, y);
                if ((p >> 24) < 250) continue;
                ++solid;
                const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                if (std::abs(r - 158) > 8 || std::abs(g - 29) > 8 || std::abs(b - 34) > 8) ++offColour;
            }
        EXPECT_GT(solid, 0);
        EXPECT_EQ(offColour, 0);
        EXPECT_LT(solid, picture.width() * picture.height() / 2);
    }
    EXPECT_EQ(icons, 5);
}

}  // namespace
}  // namespace velora
