// The redemption list: header on any reply, rows with the days left read in local time,
// the hand-over to the stamp use page and the logout.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/renderer.h"
#include "lib/lib_language.h"
#include "page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

// Local time `seconds` from now, as the server writes it.
std::string localFromNow(long long seconds, const char* tail = "") {
    // The seconds are added to the time_t before it is broken down, so days, months and years roll
    // over by themselves. The first ten characters of the result are the date; the tail is
    // appended unchanged.
    std::time_t t = std::time(nullptr) + seconds;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return std::string(buf) + tail;
}

// Exchange and CashFix are JSON numbers while the other amounts are strings, and the hand-over
// test expects text for both. The end time sits one level down, in stop.date.
json promotion(const std::string& id, const std::string& name, const std::string& stop) {
    return {{"id", id},
            {"name", name},
            {"detail", "รายละเอียด " + name},
            {"stop", {{"date", stop}}},
            {"StampID", "12"},
            {"disstamp", "20"},
            {"discount", "100"},
            {"DiscountStampType", "หักแสตมป์คงที่"},
            {"Exchange", 0},
            {"Cash", "50.00"},
            {"CashFix", 0},
            {"DiscountByShopEvery", "0"}};
}

using Stampchange = PageTest;

// Each case opens the page again, checks the header that stands before a reply, then gives one
// kind of answer: a list, a refusal, a broken connection or a body that is not JSON.
TEST_F(Stampchange, HeaderChangesOnAnyReply) {
    struct Case {
        const char* name;
        std::function<bool(AppFixture&)> answer;
    };
    const Case cases[] = {
        {"list", [](AppFixture& f) { return f.reply("list_promotion_uses", json::array()); }},
        {"fail",
         [](AppFixture& f) {
             return f.reply("list_promotion_uses", {{"status", "fail"}});
         }},
        {"network", [](AppFixture& f) { return f.failNetwork("list_promotion_uses"); }},
        {"undecodable", [](AppFixture& f) { return f.replyText("list_promotion_uses", "<html>"); }},
    };
    for (const auto& c : cases) {
        go("stampchange");
        EXPECT_TRUE(fx.showsText("เกิดปัญหาด้านเวลา กรุณาลองใหม่ในภายหลัง")) << c.name;
        EXPECT_EQ(sentField("list_promotion_uses", "remark"), "test");
        ASSERT_TRUE(c.answer(fx)) << c.name;
        EXPECT_TRUE(fx.showsText("รายการแสตมป์พร้อมใช้งาน")) << c.name;
        // An empty array is enough for the list node to exist; the three failures must leave none.
        // Comparing through std::string compares the characters, not two addresses.
        const bool list = named("promotionList") != nullptr;
        EXPECT_EQ(list, std::string(c.name) == "list") << c.name;
        while (fx.alert()) fx.native.cancelAlert();
    }
}

TEST_F(Stampchange, RowsShowValidityAndWholeDaysLeft) {
    go("stampchange");
    // Days left are rounded down: five hours give 0, three days and ten minutes give 3, and two
    // days and ten minutes ago is about -2.007, which gives -3. The ten minutes keep those results
    // off a day boundary while the test runs.
    const std::string soon = localFromNow(5 * 3600, ".000000");
    const std::string later = localFromNow(3 * 86400 + 600);
    const std::string ended = localFromNow(-2 * 86400 - 600);
    ASSERT_TRUE(
        fx.reply("list_promotion_uses",
                 json::array({promotion("101", "วันนี้", soon), promotion("102", "สามวัน", later),
                              promotion("103", "หมดแล้ว", ended), promotion("104", "ไม่มีวัน", "ไม่มีกำหนด")})));
    // The date is cut from the value that was sent, so the check also holds when five hours from
    // now is already tomorrow.
    EXPECT_TRUE(fx.showsText("ใช้ได้ถึงวันที่ " + soon.substr(0, 10)));
    EXPECT_TRUE(fx.showsText("เหลือเวลา 0 วัน"));
    EXPECT_TRUE(fx.showsText("เหลือเวลา 3 วัน"));
    EXPECT_TRUE(fx.showsText("เหลือเวลา -3 วัน"));
    // The fourth row's stop is not a date: the row is still shown, with dashes for both the date
    // and the day count.
    EXPECT_TRUE(fx.showsText("ใช้ได้ถึงวันที่  - "));
    EXPECT_TRUE(fx.showsText("เหลือเวลา  -  วัน"));
    EXPECT_TRUE(fx.showsText("รายละเอียด สามวัน"));
}

TEST_F(Stampchange, TapHandsThePromotionOverAndTheLastTapWins) {
    // Only promotion 101 gets a cached picture, put there before the page opens; 105 has none and
    // accounts for the one promotion placeholder counted below.
    fx.putPicture("101-proimg.png");
    go("stampchange");
    const std::string stop = localFromNow(86400 * 10);
    json first = promotion("101", "ส่วนลด 100 บาท", stop);
    json second = promotion("105", "ครบทุก 100 บาท", stop);
    second["DiscountStampType"] = "หักทุกยอดซื้อครบ";
    second["DiscountByShopEvery"] = "100";
    second["Cash"] = "10.00";
    second["disstamp"] = 2;
    ASSERT_TRUE(fx.reply("list_promotion_uses", json::array({first, second})));
    EXPECT_TRUE(fx.showsImage("101-proimg.png"));
    EXPECT_EQ(fx.visibleImages("assets/noStamp.jpg").size(), 3u);  // 2 stamp, 1 promotion

    ASSERT_TRUE(fx.tap("ส่วนลด 100 บาท"));
    EXPECT_EQ(page(), "stampchange_by");
    EXPECT_EQ(jvar.promotion_id, "101");
    EXPECT_EQ(jvar.promotion_Cash, "50.00");
    EXPECT_EQ(jvar.promotion_Exchange, "0");

    // Opening the page again needs a new reply before a row can be tapped. The test itself clears
    // nothing in jvar between the taps, so the fields that differ show the second promotion
    // replacing the first.
    go("stampchange");
    ASSERT_TRUE(fx.reply("list_promotion_uses", json::array({first, second})));
    ASSERT_TRUE(fx.tap("ครบทุก 100 บาท"));
    EXPECT_EQ(jvar.promotion_id, "105");
    EXPECT_EQ(jvar.promotion_name, "ครบทุก 100 บาท");
    EXPECT_EQ(jvar.promotion_DiscountStampType, "หักทุกยอดซื้อครบ");
    EXPECT_EQ(jvar.promotion_DiscountByShopEvery, "100");
    EXPECT_EQ(jvar.promotion_disstamp, "2");
    EXPECT_EQ(jvar.promotion_detail, "รายละเอียด ครบทุก 100 บาท");
    EXPECT_EQ(jvar.promotion_StampID, "12");
    EXPECT_EQ(jvar.promotion_discount, "100");
    EXPECT_EQ(jvar.promotion_CashFix, "0");
}

TEST_F(Stampchange, LogoutAsksFirstAndCancelLeavesEverything) {
    fx.store("member_id", "6100001");
    fx.store("token", "t-1");
    go("stampchange");
    ASSERT_TRUE(fx.tap("ออกจากระบบ"));
    ASSERT_TRUE(fx.alert());
    EXPECT_EQ(alertTitle(), dict("warning"));
    EXPECT_EQ(alertMessage(), dict("do_you_want_to_logout"));
    // Cancelling must change neither the page nor the stored member id; the 500 ms give a logout
    // that started anyway time to show itself.
    ASSERT_TRUE(fx.pressAlert(dict("cancel")));
    fx.advance(500);
    EXPECT_EQ(page(), "stampchange");
    EXPECT_EQ(fx.app->db().GET_DATA("member_id"), "6100001");

    ASSERT_TRUE(fx.tap("ออกจากระบบ"));
    ASSERT_TRUE(fx.pressAlert(dict("yes")));
    fx.advance(500);
    EXPECT_FALSE(fx.app->db().GET_DATA("member_id"));
    EXPECT_FALSE(fx.app->db().GET_DATA("token"));
    EXPECT_EQ(fx.scene(), "logout");
}

// With the app's faces: a title of three lines and a long description keep to their boxes,
// clear of the promotion picture, of each other and of the validity line.
TEST_F(Stampchange, LongTitlesAndDescriptionsStayInTheirBoxes) {
    eng::Renderer renderer(fx.stage);
    const std::string longText = "ส่วนลดพิเศษสำหรับสมาชิกเวโลราเมื่อซื้อสินค้าครบห้าร้อยบาทรับแสตมป์เพิ่มอีกสองเท่า";
    json record = promotion("101", longText + longText, localFromNow(5 * 86400));
    record["detail"] = longText + longText + longText;
    go("stampchange");
    ASSERT_TRUE(fx.reply("list_promotion_uses", json::array({record})));
    // The casts are unchecked and rely on these names belonging to Text nodes. A missing node
    // stays null through the cast and is stopped by the assertion below before it is used.
    auto* title = static_cast<eng::Text*>(named("promotionName"));
    auto* detail = static_cast<eng::Text*>(named("promotionDetail"));
    auto* days = static_cast<eng::Text*>(named("daysLeft"));
    auto* picture = named("promotionPicture");
    ASSERT_TRUE(title && detail && days && picture);
    // The node keeps the whole string even though only one line of it is laid out, which is why
    // the height is checked separately below.
    EXPECT_EQ(title->text(), longText + longText);
    const eng::Rect titleBox = title->contentBounds(), detailBox = detail->contentBounds();
    EXPECT_LE(titleBox.right(), picture->contentBounds().x);
    EXPECT_LE(detailBox.right(), picture->contentBounds().x);
    EXPECT_LE(picture->contentBounds().right(), 320);
    EXPECT_NEAR(title->measured().height, title->lineHeight(), 0.5) << "one line";
    EXPECT_LE(titleBox.y + title->measured().height, detailBox.y + 1e-6);
    EXPECT_LE(detail->measured().height, 55);
    EXPECT_LE(detailBox.y + detail->measured().height, days->contentBounds().y + 1e-6);
}

}  // namespace
}  // namespace velora::testing
