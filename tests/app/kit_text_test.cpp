// The kit's fitting of a text to its room, measured with the app's faces as the renderer
// lays them out: whole at its size when it fits, set smaller down to the floor, and only then
// wrapped and cut with "…"; fitted again after its text changes, from its own size.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "class/myapp.h"
#include "engine/renderer.h"
#include "lib/kit/text.h"

namespace velora::testing {
namespace {

class KitText : public ::testing::Test {
protected:
    void SetUp() override {
        fx.launch();
        group = fx.stage.root().add<eng::Group>();
    }
    eng::Text& label(const std::string& text) {
        return *kit::addLabel(*group, text, conW / 2.0, 100, 32, eng::colors::black, true,
                              eng::TextAlign::Center);
    }
    // The text's width on one line, as it is set now.
    double naturalWidth(const eng::Text& text) {
        auto& probe = label(text.text());
        probe.setFontSize(text.fontSize());
        const double width = probe.measured().width;
        probe.removeSelf();
        return width;
    }

    AppFixture fx;
    eng::Renderer renderer{fx.stage};
    eng::Group* group = nullptr;
};

TEST_F(KitText, AFigureIsSetSmallerDownToTheFloorAndOnlyThenCut) {
    const double room = 90;
    auto& fits = label("10");
    kit::fitWithin(fits, room, 32, kit::kSmallestFigureSize);
    EXPECT_EQ(fits.fontSize(), 32);
    EXPECT_LE(fits.measured().height, fits.lineHeight() + 0.5);

    auto& balance = label("123456789012345");
    const double wide = naturalWidth(balance);
    ASSERT_GT(wide, room) << "the figure must need fitting";
    kit::fitWithin(balance, room, 32, kit::kSmallestFigureSize);
    EXPECT_LE(naturalWidth(balance), room) << "whole on one line at " << balance.fontSize();
    EXPECT_GT(balance.fontSize(), 32 * room / wide - 2) << "not set smaller than it needs";
    EXPECT_GT(balance.fontSize(), kit::kSmallestFigureSize);

    auto& code = label("SP0000012345678901234567890123456789ABCD");
    kit::fitWithin(code, room, 32, kit::kSmallestFigureSize);
    EXPECT_EQ(code.fontSize(), kit::kSmallestFigureSize);
    EXPECT_DOUBLE_EQ(code.boxHeight(), code.lineHeight()) << "one line, cut past it";

    // Fitted again after a change, from its own size: a short figure is large again.
    balance.setText("25");
    kit::fitWithin(balance, room, 32, kit::kSmallestFigureSize);
    EXPECT_EQ(balance.fontSize(), 32);
}

TEST_F(KitText, ALongLineAtTheFloorTakesTheLinesItMayAndNoMore) {
    auto& prose = label(
        "ส่วนลดพิเศษสำหรับสมาชิกเวโลราเมื่อซื้อสินค้าครบห้าร้อยบาทรับส่วนลดเพิ่มอีกหนึ่งร้อยบาท"
        "ทุกสาขาทั่วประเทศตลอดทั้งปีจนถึงสิ้นเดือนธันวาคม");
    kit::fitWithin(prose, 300, 17, 17, 2);
    EXPECT_EQ(prose.fontSize(), 17);
    EXPECT_DOUBLE_EQ(prose.boxHeight(), 2 * prose.lineHeight());

    auto& shortLine = label("ใช้ 10 แสตมป์แดง");
    kit::fitWithin(shortLine, 300, 17, 17, 2);
    EXPECT_LE(shortLine.measured().height, shortLine.lineHeight() + 0.5)
        << "one line keeps one line's height";
}

}  // namespace
}  // namespace velora::testing
