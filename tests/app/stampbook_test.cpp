// The stamp menu, the stamp book and the stamp history page as the member sees them.
#include <gtest/gtest.h>

#include "stamp_page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

const json kBalances = json::array({
    {{"id", 12}, {"StampID", "12"}, {"StampName", "แสตมป์เวโลรา"}, {"Remain", 150}},
    {{"id", 10}, {"StampID", "10"}, {"StampName", "แสตมป์แดง"}, {"Remain", 40}},
});

using StampMenu = StampPageTest;

TEST_F(StampMenu, FourTilesLeadToTheirPagesAndTheQrStartsAfresh) {
    struct Case {
        const char* caption;
        const char* page;
    };
    const Case cases[] = {{"ใช้แสตมป์", "stampchange"},
                          {"โอนแสตมป์", "stampchange_transfer"},
                          {"สร้าง QR ตัดแสตมป์", "create_qr_cut_stamp"}};
    for (const auto& c : cases) {
        go("A_Stamp");
        EXPECT_TRUE(fx.showsText(c.caption));
        ASSERT_TRUE(touchDownOn(std::string("tile:") + c.page)) << c.page;
        EXPECT_EQ(page(), c.page);  // on touch-down, before any release
    }
    go("A_Stamp");
    ASSERT_TRUE(touchDownOn("tile:stampbook"));
    EXPECT_EQ(page(), "stampbook");

    jvar.create_qr_stamp_id = "12";
    jvar.create_qr_now = "true";
    go("A_Stamp");
    EXPECT_FALSE(jvar.create_qr_stamp_id);
    EXPECT_FALSE(jvar.create_qr_now);
    fx.tap("ย้อนกลับ");
    EXPECT_EQ(page(), "a_vouchers");
}

using Stampbook = StampPageTest;

TEST_F(Stampbook, WithoutStampsShowsTheEmptyStateAndItsBackButton) {
    go("stampbook");
    EXPECT_TRUE(fx.showsText("เลือกแสตมป์เพื่อดูรายละเอียด"));
    EXPECT_EQ(sentField("GetStampSum", "memberid"), "6100001");
    ASSERT_TRUE(fx.reply("GetStampSum", {{"status", "fail"}}));
    EXPECT_TRUE(fx.showsText("คุณยังไม่มีแสตมป์"));
    // The large button in the middle (the bar's is the other one).
    ASSERT_TRUE(tapNamed("emptyBack"));
    EXPECT_EQ(page(), "A_Stamp");
}

TEST_F(Stampbook, UndecodableReplyIsTheEmptyStateToo) {
    go("stampbook");
    ASSERT_TRUE(fx.replyText("GetStampSum", "<html>oops"));
    fx.pressAlert(fx.alert() ? fx.alert()->buttons.front() : "");
    EXPECT_TRUE(fx.showsText("คุณยังไม่มีแสตมป์"));
}

TEST_F(Stampbook, RowsShowBalancesAndOpenTheHistoryOfThePickedType) {
    fx.putPicture("12.png");  // type 10 was never downloaded
    go("stampbook");
    ASSERT_TRUE(fx.reply("GetStampSum", kBalances));
    EXPECT_TRUE(fx.showsText("แสตมป์เวโลรา"));
    EXPECT_TRUE(fx.showsText("150"));
    EXPECT_TRUE(fx.showsText("40"));
    EXPECT_TRUE(fx.showsImage("12.png"));
    EXPECT_EQ(fx.visibleImages("assets/noStamp.jpg").size(), 1u);

    ASSERT_TRUE(fx.tap("แสตมป์แดง"));
    EXPECT_EQ(page(), "stampbook_detail");
    EXPECT_EQ(sentField("GetStamp", "stampid"), "10");
    fx.tap("ย้อนกลับ");
    EXPECT_EQ(page(), "stampbook");
    ASSERT_TRUE(fx.reply("GetStampSum", kBalances));
    ASSERT_TRUE(fx.tap("แสตมป์เวโลรา"));
    EXPECT_EQ(sentField("GetStamp", "stampid"), "12");
    EXPECT_EQ(myapp.StampID, "12");
}

using StampHistory = StampPageTest;

TEST_F(StampHistory, NoStampTypeSendsNothing) {
    go("stampbook_detail");
    EXPECT_TRUE(fx.showsText("ข้อมูลผิดพลาด"));
    EXPECT_EQ(fx.sent("GetStamp"), 0u);
}

TEST_F(StampHistory, RowsCarryBadgesAndPlaceholders) {
    myapp.StampID = "12";
    go("stampbook_detail");
    EXPECT_TRUE(fx.showsText("รายการแสตมป์"));
    ASSERT_TRUE(fx.reply("GetStamp", json::array({{{"StampID", "12"},
                                                   {"Receive", "0"},
                                                   {"Used", "0"},
                                                   {"Remain", "150"},
                                                   {"dates", {{"date", "2026-04-01 10:00:00"}}},
                                                   {"PromotionName", ""},
                                                   {"SumTotal", ".0000"},
                                                   {"DocNo", "INV-1"}},
                                                  {{"StampID", "12"},
                                                   {"Receive", "0"},
                                                   {"Used", "20"},
                                                   {"Remain", ""},
                                                   {"dates", {{"date", ""}}},
                                                   {"PromotionName", "ส่วนลด"},
                                                   {"SumTotal", "0.0000"},
                                                   {"DocNo", ""}}})));
    for (const char* text :
         {"+0", "-0", "150", "วันที่ : 2026-04-01 10:00:00", "โปรโมชั่น :  - ", "ราคาบิลที่จ่าย :  - ",
          "เลขที่บิล : INV-1", "-20", " - ", "วันที่ :  - ", "ราคาบิลที่จ่าย : 0.0000", "เลขที่บิล :  - "})
        EXPECT_TRUE(fx.showsText(text)) << text;
    // The record with both at "0" gets the blue badge; the used one the peach badge.
    bool both = false, used = false;
    fx.stage.forEachVisible([&](const eng::VisibleNode& v) {
        both |= v.node->name() == "badge:both";
        used |= v.node->name() == "badge:used";
    });
    EXPECT_TRUE(both);
    EXPECT_TRUE(used);
    EXPECT_EQ(fx.visibleImages("assets/noStamp.jpg").size(), 2u);
}

TEST_F(StampHistory, AFailRecordGivesNoRows) {
    myapp.StampID = "12";
    go("stampbook_detail");
    ASSERT_TRUE(fx.reply("GetStamp", {{"status", "fail"}}));
    EXPECT_FALSE(fx.showsText("วันที่ :  - "));
    bool table = false;
    fx.stage.forEachVisible([&](const eng::VisibleNode& v) { table |= v.node->name() == "historyList"; });
    EXPECT_FALSE(table);
}

}  // namespace
}  // namespace velora::testing
