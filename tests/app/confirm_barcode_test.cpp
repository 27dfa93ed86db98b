// The redemption barcode page: its header, which blocks it draws, and barcodes a real
// decoder reads back from the rendered screen.
#include <gtest/gtest.h>

#include <cairo.h>

#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <vector>

#include "engine/renderer.h"
#include "lib/lib_language.h"
#include "page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

// Opens the barcode page with a chosen amount and staff text, checks which named blocks it draws,
// and reads the bars back from rendered pixels. open() fills the shared jvar fields before it goes
// to the page, so each case starts from its own input. The staff block is expected at once, while
// the member block appears only after a member_info reply that carries an OldID. decodeBlock()
// therefore has to run after that reply, with a renderer whose stage was sized for the same scale.
class ConfirmBarcode : public PageTest {
protected:
    void open(std::optional<std::string> price, std::optional<std::string> staff) {
        jvar.get_price = std::move(price);
        jvar.qrperson = std::move(staff);
        go("stampchange_confirm_barcode");
    }
    bool shown(const std::string& block) const { return named(block) != nullptr; }

    // Renders the screen at `scale` device pixels per unit and reads the Code 39 symbol in
    // the named block's band, as a store reader does.
    std::string decodeBlock(eng::Renderer& renderer, const std::string& block, double scale) {
        // Failures come back as text in parentheses, so a failed comparison prints which step went
        // wrong.
        eng::Node* node = named(block);
        if (!node) return "(no block)";
        renderer.renderAll();
        const eng::Rect box = node->contentBounds();
        // The band reaches 5 units above and below the block and spans the full width, which keeps
        // the blank margins a Code 39 reader needs. With y = 100, height = 40 and scale 2.25, top
        // is 213 and h is 112. The max and min keep the band within the picture's top and bottom
        // edges.
        const int top = std::max(0, static_cast<int>((box.y - 5) * scale));
        const int w = renderer.pixelWidth();
        const int h = std::min(renderer.pixelHeight() - top, static_cast<int>((box.height + 10) * scale));
        std::vector<std::uint8_t> lum(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = renderer.pixel(x, top + y);
                const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                // The weights 3, 6 and 1 add up to 10, so white gives 2550 / 10 = 255 and still
                // fits a byte.
                lum[static_cast<std::size_t>(y) * w + x] =
                    static_cast<std::uint8_t>((r * 3 + g * 6 + b) / 10);
            }
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::Code39);
        hints.setTryHarder(true);
        // The image view refers to lum without copying it, so the buffer must live until the read
        // is done.
        const auto result = ZXing::ReadBarcode({lum.data(), w, h, ZXing::ImageFormat::Lum}, hints);
        if (!result.isValid()) return "(unreadable)";
        const std::wstring text = result.text();
        return std::string(text.begin(), text.end());  // Code 39 carries ASCII only
    }
};

TEST_F(ConfirmBarcode, HeaderShowsTheMemberAndTheAmountEvenWhenEmpty) {
    struct Case {
        std::optional<std::string> price;
        const char* shown;
    };
    // An empty amount still draws its label, while an absent one leaves out the "paid" node
    // altogether.
    const Case cases[] = {
        {std::string("300"), "ยอดจ่าย : 300"}, {std::string(""), "ยอดจ่าย : "}, {std::nullopt, nullptr}};
    for (const auto& c : cases) {
        open(c.price, "ST000001");
        EXPECT_TRUE(fx.showsText("สมาชิกหมายเลข : 6100001"));
        if (c.shown)
            EXPECT_TRUE(fx.showsText(c.shown));
        else
            EXPECT_EQ(named("paid"), nullptr);
    }
    ASSERT_TRUE(fx.tap("ย้อนกลับ"));
    EXPECT_EQ(page(), "stampchange");
}

TEST_F(ConfirmBarcode, BlocksFollowWhatIsKnown) {
    struct Case {
        std::optional<std::string> staff;
        json memberInfo;
        bool staffBlock;
        bool memberBlock;
    };
    const json withOld = {{"status", "success"}, {"memberinfo", {{"ID", "6100001"}, {"OldID", "12345"}}}};
    const json withoutOld = {{"status", "success"}, {"memberinfo", {{"ID", "6100001"}}}};
    // An empty staff text counts as none. A successful reply with only an ID gives no member
    // block, just as a failed one gives none.
    const Case cases[] = {
        {std::string("ST000001"), withOld, true, true},
        {std::string("ST000001"), withoutOld, true, false},
        {std::string("ST000001"), {{"status", "fail"}}, true, false},
        {std::nullopt, withOld, false, true},
        {std::string(""), withOld, false, true},
    };
    for (const auto& c : cases) {
        open("1", c.staff);
        EXPECT_EQ(shown("staffBlock"), c.staffBlock) << c.memberInfo;  // at once
        // Checked before the reply, so a block left over from the previous case would show up
        // here.
        EXPECT_FALSE(shown("memberBlock"));
        ASSERT_TRUE(fx.reply("member_info", c.memberInfo));
        EXPECT_EQ(shown("memberBlock"), c.memberBlock) << c.memberInfo;
        EXPECT_EQ(shown("staffBlock"), c.staffBlock);
    }
    // The last case replied with an OldID, so its member block is still on the screen. Code 39
    // frames a value with asterisks, hence both "*12345*" and the plain number.
    EXPECT_TRUE(fx.showsText(dict("barcode_member")));
    EXPECT_TRUE(fx.showsText("*12345*"));
    EXPECT_TRUE(fx.showsText("12345"));
}

TEST_F(ConfirmBarcode, BothBarcodesDecodeFromTheScreen) {
    struct Case {
        const char* staff;
        double scale;
    };
    // A three-piece staff text keeps its "/" separators in the bars and in the value.
    const Case cases[] = {
        {"ST000001", 2.25}, {"ST000001/30/DOC-7", 3.375}, {"EMP12345/120/INV-2401-0009", 4.5}};
    for (const auto& c : cases) {
        // The stage is 320 by 580 units, so scale 2.25 gives a width of 720 pixels; decodeBlock
        // needs the same scale to find the band.
        fx.stage.setDevicePixelSize({320 * c.scale, 580 * c.scale});
        eng::Renderer renderer(fx.stage);
        open("30", c.staff);
        ASSERT_TRUE(fx.reply("member_info", {{"status", "success"}, {"memberinfo", {{"OldID", "12345"}}}}));
        EXPECT_TRUE(fx.showsText(c.staff));
        EXPECT_EQ(decodeBlock(renderer, "staffBlock", c.scale), c.staff) << c.scale;
        EXPECT_EQ(decodeBlock(renderer, "memberBlock", c.scale), "12345") << c.scale;
    }
}

}  // namespace
}  // namespace velora::testing
