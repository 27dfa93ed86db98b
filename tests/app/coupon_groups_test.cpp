// The coupon menu and the four coupon group lists (use, transfer, and their several-coupon
// twins): what a reply shows, where the buttons lead and what a row hands on.
#include <gtest/gtest.h>

#include "coupon_page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

const json kGroups = json::array({
    {{"id", "201"}, {"cpname", "คูปองส่วนลด 100 บาท"}, {"price", "100"}, {"amount", 3}},
    {{"id", 202}, {"cpname", "คูปองเครื่องดื่มฟรี 1 แก้ว"}, {"price", "0"}, {"amount", 2}},
});

using CouponMenu = CouponPageTest;

TEST_F(CouponMenu, TilesLeadOnTouchDownAndTheBarGoesBackToTheHub) {
    for (const std::string target : {"coupon", "coupon_trans", "coupon_his"}) {
        go("A_Coupon");
        ASSERT_TRUE(touchDownOn("tile:" + target)) << target;
        EXPECT_EQ(page(), target);  // before the finger is lifted
    }
    const std::size_t asked = fx.http.requests().size();
    go("A_Coupon");
    EXPECT_EQ(fx.http.requests().size(), asked);  // the menu asks nothing
    ASSERT_TRUE(fx.tap("ย้อนกลับ"));
    EXPECT_EQ(page(), "a_vouchers");
}

using CouponGroups = CouponPageTest;

// Only a plain list is a list: anything carrying `status`, a failed exchange and an
// undecodable body all show the empty message; an empty list is an empty table.
TEST_F(CouponGroups, OnlyAListReplyIsAList) {
    struct Case {
        const char* what;
        std::function<bool(AppFixture&)> answer;
        bool note;
    };
    const Case cases[] = {
        {"empty list", [](AppFixture& f) { return f.reply("List_Coupon_Sum", json::array()); }, false},
        {"success with data",
         [](AppFixture& f) {
             return f.reply("List_Coupon_Sum", {{"status", "success"}, {"data", kGroups}});
         },
         true},
        {"failure record",
         [](AppFixture& f) {
             return f.reply("List_Coupon_Sum", {{"status", "fail"}});
         },
         true},
        {"no network", [](AppFixture& f) { return f.failNetwork("List_Coupon_Sum"); }, true},
        {"undecodable", [](AppFixture& f) { return f.replyText("List_Coupon_Sum", "<html>"); }, true},
    };
    for (const auto& c : cases) {
        go("coupon");
        ASSERT_TRUE(c.answer(fx)) << c.what;
        fx.advance(1);
        while (fx.alert()) fx.native.cancelAlert();
        if (fx.scene() != "view.home") break;  // the offline scene ends the walk
        EXPECT_EQ(fx.showsText("คุณยังไม่มีคูปอง"), c.note) << c.what;
        auto* table = this->table("groupList");
        EXPECT_EQ(table != nullptr, !c.note) << c.what;
        if (table) {
            EXPECT_EQ(table->numRows(), 0) << c.what;
        }
    }
}

TEST_F(CouponGroups, RowsShowTheGroupAndHandItsIdOn) {
    go("coupon");
    EXPECT_EQ(sentField("List_Coupon_Sum", "memberid"), "6100001");
    ASSERT_TRUE(fx.reply("List_Coupon_Sum", kGroups));
    EXPECT_TRUE(fx.showsText("คูปองกลุ่ม : คูปองส่วนลด 100 บาท"));
    EXPECT_TRUE(fx.showsText("ราคา : 100"));
    EXPECT_TRUE(fx.showsText("จำนวน : 3"));
    EXPECT_TRUE(fx.showsText("จำนวน : 2"));
    ASSERT_TRUE(fx.tap("คูปองกลุ่ม : คูปองเครื่องดื่มฟรี 1 แก้ว"));
    EXPECT_EQ(jvar.coupon_id, "202");  // a number id travels as its text
    EXPECT_EQ(page(), "coupon_sub");
}

// The four group lists differ only in their heading, their buttons and where a row leads.
TEST_F(CouponGroups, EachTwinHasItsHeadingButtonsAndHandOver) {
    struct Case {
        const char* page;
        const char* headingBefore;
        const char* headingAfter;
        const char* left;
        const char* leftPage;
        const char* right;  // "" for none
        const char* rightPage;
        OptText Jvar::*handOver;
        const char* next;
    };
    const Case cases[] = {
        {"coupon", "เลือกคูปองเพื่อแสกน QR-code", "เลือกคูปองเพื่อแสกน QR-code", "เมนู", "A_Coupon", "ใช้หลายรายการ",
         "coupon_multi", &Jvar::coupon_id, "coupon_sub"},
        {"coupon_trans", "เลือกกลุ่มคูปอง", "เลือกกลุ่มคูปอง", "ย้อนกลับ", "A_Coupon", "โอนหลายรายการ",
         "coupon_multi_transfer", &Jvar::coupon_trans_id, "coupon_trans_sub"},
        {"coupon_multi", "", "เลือกกลุ่มคูปอง เพื่อใช้งาน", "ย้อนกลับ", "coupon", "", "", &Jvar::coupon_multi_id,
         "coupon_multi_sub"},
        {"coupon_multi_transfer", "", "เลือกกลุ่ม", "ย้อนกลับ", "coupon_trans", "", "", &Jvar::coupon_multi_id,
         "coupon_multi_transfer_sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        go(c.page);
        EXPECT_EQ(heading(), c.headingBefore);
        // The buttons work while the request is pending.
        ASSERT_TRUE(fx.tap(c.left));
        EXPECT_EQ(page(), c.leftPage);
        go(c.page);
        EXPECT_EQ(fx.showsText("ใช้หลายรายการ"), std::string(c.right) == "ใช้หลายรายการ");
        EXPECT_EQ(fx.showsText("โอนหลายรายการ"), std::string(c.right) == "โอนหลายรายการ");
        if (*c.right) {
            ASSERT_TRUE(fx.tap(c.right));
            EXPECT_EQ(page(), c.rightPage);
            go(c.page);
        }
        ASSERT_TRUE(answer("List_Coupon_Sum", {{"status", "fail"}}));
        EXPECT_EQ(heading(), c.headingBefore);
        go(c.page);
        ASSERT_TRUE(answer("List_Coupon_Sum", kGroups));
        EXPECT_EQ(heading(), c.headingAfter);
        jvar = Jvar{};
        ASSERT_TRUE(fx.tap("คูปองกลุ่ม : คูปองส่วนลด 100 บาท"));
        EXPECT_EQ(jvar.*c.handOver, "201");
        EXPECT_EQ(page(), c.next);
    }
}

}  // namespace
}  // namespace velora::testing
