// The coupon history: entries as the server lists them, and the message for anything else.
#include <gtest/gtest.h>

#include "coupon_page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

using CouponHistory = CouponPageTest;

// The two records differ in shape on purpose. The first is complete; the second has no coupon and
// no price, and its useddate is a string instead of an object holding a date. The page must still
// build a row for it, with the time line ending right after the colon.
TEST_F(CouponHistory, EntriesShowCodeShopDetailsDiscountAndTime) {
    go("coupon_his");
    EXPECT_EQ(heading(), "สามารถใช้ยืนยันส่วนลดกับร้านค้า");
    EXPECT_EQ(sentField("HistoryCouponUsed", "memberid"), "6100001");
    ASSERT_TRUE(answer("HistoryCouponUsed", json::array({{{"cpid", "CP2010001"},
                                                          {"ServicePoint", "SP000001"},
                                                          {"coupon", "คูปองส่วนลด 100 บาท"},
                                                          {"price", 100},
                                                          {"useddate", {{"date", "2026-12-23 10:00:00"}}}},
                                                         {{"cpid", "CP2020001"},
                                                          {"ServicePoint", "โอนให้ 6100002"},
                                                          {"useddate", "not a record"}}})));
    for (const char* line :
         {"รหัสคูปอง : CP2010001", "รหัสร้านค้า : SP000001", "รายละเอียด : คูปองส่วนลด 100 บาท", "ส่วนลด : 100",
          "ใช้เมื่อ : 2026-12-23 10:00:00", "รหัสร้านค้า : โอนให้ 6100002", "ใช้เมื่อ : "})
        EXPECT_TRUE(fx.showsText(line)) << line;
    // Both records count as rows, so the incomplete one is not dropped.
    EXPECT_EQ(table("historyList")->numRows(), 2);
    ASSERT_TRUE(fx.tap("รหัสคูปอง : CP2010001"));  // rows do nothing
    EXPECT_EQ(page(), "coupon_his");
    ASSERT_TRUE(fx.tap("เมนู"));
    EXPECT_EQ(page(), "A_Coupon");
}

TEST_F(CouponHistory, AnEmptyListIsAnEmptyTableAndAnyStatusTheMessage) {
    go("coupon_his");
    ASSERT_TRUE(answer("HistoryCouponUsed", json::array()));
    EXPECT_FALSE(fx.showsText("คุณยังไม่มีประวัติการใช้คูปอง"));
    ASSERT_TRUE(table("historyList"));
    EXPECT_EQ(table("historyList")->numRows(), 0);
    // Both replies are objects, not bare arrays. Even a "success" that wraps an empty list under
    // "data" brings the message, while the bare empty array above gives a table with no rows.
    for (const json& reply :
         {json{{"status", "fail"}}, json{{"status", "success"}, {"data", json::array()}}}) {
        // The page is opened again for each reply, because an answer uses up the pending request.
        go("coupon_his");
        ASSERT_TRUE(answer("HistoryCouponUsed", reply));
        EXPECT_TRUE(fx.showsText("คุณยังไม่มีประวัติการใช้คูปอง")) << reply.dump();
        // table() gives null when no node of that name is a table, so this shows that the message
        // replaces the list instead of standing above it.
        EXPECT_FALSE(table("historyList"));
    }
}

}  // namespace
}  // namespace velora::testing
