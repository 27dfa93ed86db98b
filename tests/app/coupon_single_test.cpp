// One coupon used at a shop or given to a member: the list of a group, the scan, the
// confirmation with its details, and what UsesCoupon / CouponTransfer are sent.
#include <gtest/gtest.h>

#include "coupon_page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

using CouponSingle = CouponPageTest;

// Opens a group's list, scrolls far down, releases a tap on a row and follows that coupon through
// scan, confirmation and sending. The row's code must stay tied to its record after the scrolling:
// CP2010014 has to turn up in the details and in the request, not the code of a row that was at
// that place earlier.
TEST_F(CouponSingle, TheCouponReleasedAfterScrollingIsTheOneShownAndSent) {
    jvar.coupon_id = "201";
    go("coupon_sub");
    // coupon_id serves twice. Here it names the group whose coupons are asked for; once a row is
    // tapped it holds that coupon's own code, which is why UsesCoupon later sends CP2010014 under
    // the same field name.
    EXPECT_EQ(sentField("List_Coupon", "couponid"), "201");
    ASSERT_TRUE(answer("List_Coupon", couponList(30)));
    auto* list = table("couponList");
    ASSERT_TRUE(list);
    // Each swipe drags 270 units upwards (420 to 150), and the loop stops once the offset reaches
    // 935. The cap of 20 swipes keeps a list that does not move from looping forever; the
    // assertion below then reports it.
    for (int i = 0; i < 20 && list->scrollOffset() < 11 * 85; ++i) {
        fx.swipe(160, 420, 160, 150);
        fx.advance(2000);
    }
    ASSERT_GE(list->scrollOffset(), 11 * 85);  // the first rows are long gone
    EXPECT_FALSE(fx.showsText("รหัสคูปอง : CP2010001"));
    ASSERT_TRUE(fx.tap("รหัสคูปอง : CP2010014"));
    // The tap opens the scanner and not the next page: the confirmation needs the scanned code, so
    // the page changes after the answer.
    ASSERT_TRUE(scanner.isOpen());
    ASSERT_TRUE(scanner.answer("SP000001"));
    fx.advance(300);
    ASSERT_EQ(page(), "coupon_send");
    for (const char* line :
         {"QRCODE :  SP000001", "รหัสคูปอง :  CP2010014", "รายละเอียด :  คูปองส่วนลด 100 บาท ใบที่ 14",
          "ราคา :  100", "วันหมดอายุ :  2027-01-30 23:59:59.000000", "สถานะ :  พร้อมใช้งาน"})
        EXPECT_TRUE(fx.showsText(line)) << line;
    ASSERT_TRUE(fx.tap("ตกลง"));
    EXPECT_EQ(sentField("UsesCoupon", "memberid"), "6100001");
    EXPECT_EQ(sentField("UsesCoupon", "couponid"), "CP2010014");
    EXPECT_EQ(sentField("UsesCoupon", "servicepoint"), "SP000001");
}

// Tapping a row stores its code before the scanner gives a result, while get_qr is replaced by a
// successful scan. A cancel therefore leaves the new coupon_id beside the old get_qr.
TEST_F(CouponSingle, ACancelledScanKeepsTheListAndTheFormerShopCode) {
    jvar.coupon_id = "201";
    // Set beforehand so that a cancel that cleared or overwrote the shop code would show at the
    // end.
    jvar.get_qr = "SP000002";
    go("coupon_sub");
    ASSERT_TRUE(answer("List_Coupon", couponList(2)));
    ASSERT_TRUE(fx.tap("รหัสคูปอง : CP2010002"));
    ASSERT_TRUE(scanner.cancel());
    fx.advance(1);
    EXPECT_EQ(alertTitle(), "ยกเลิก");
    EXPECT_EQ(alertMessage(), "ยกเลิกโดยผู้ใช้");
    ASSERT_TRUE(fx.pressAlert("OK"));
    EXPECT_EQ(page(), "coupon_sub");
    EXPECT_EQ(jvar.coupon_id, "CP2010002");
    EXPECT_EQ(jvar.get_qr, "SP000002");
}

// The use and the transfer differ only in what they say and send; both refuse quietly,
// send once while the answer is on its way, and move on after a success.
TEST_F(CouponSingle, UseAndTransferSendOnceRetryAfterARefusalAndMoveOnAfterSuccess) {
    struct Case {
        const char* list;
        // A pointer to member lets one test body set coupon_id for a use and coupon_trans_id for a
        // transfer.
        OptText Jvar::*group;
        const char* row;
        const char* confirm;
        const char* codeLine;
        const char* service;
        const char* codeField;
        const char* successPage;
        const char* successAsks;
    };
    // After a success the use goes to the group overview, which asks List_Coupon_Sum, while the
    // transfer returns to the list it came from, which asks List_Coupon.
    const Case cases[] = {
        {"coupon_sub", &Jvar::coupon_id, "รหัสคูปอง : CP2010001", "coupon_send", "QRCODE :  SP000001",
         "UsesCoupon", "servicepoint", "coupon", "List_Coupon_Sum"},
        {"coupon_trans_sub", &Jvar::coupon_trans_id, "คูปองหมายเลข : CP2010001", "coupon_trans_send",
         "ผู้รับ :  SP000001", "CouponTransfer", "to_memberid", "coupon_trans_sub", "List_Coupon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // jvar outlives a page, so it is reset for each case; otherwise the codes left by the use
        // would still be there for the transfer.
        jvar = Jvar{};
        jvar.*c.group = "201";
        go(c.list);
        EXPECT_EQ(sentField("List_Coupon", "couponid"), "201");
        ASSERT_TRUE(answer("List_Coupon", couponList(1)));
        ASSERT_TRUE(fx.tap(c.row));
        ASSERT_TRUE(scanner.answer("SP000001"));
        fx.advance(300);
        ASSERT_EQ(page(), c.confirm);
        EXPECT_TRUE(fx.showsText(c.codeLine));

        const std::size_t before = fx.sent(c.service);
        ASSERT_TRUE(fx.tap("ตกลง"));
        // The second tap finds the button but must send nothing, since the first request has no
        // answer yet: the count is before + 1, not before + 2.
        ASSERT_TRUE(fx.tap("ตกลง"));  // a double tap
        ASSERT_EQ(fx.sent(c.service), before + 1);
        EXPECT_EQ(sentField(c.service, "couponid"), "CP2010001");
        EXPECT_EQ(sentField(c.service, c.codeField), "SP000001");
        // The refusal ends the wait as well as raising the alert. If the page still counted the
        // request as open, the next tap would send nothing and before + 2 would not be reached.
        ASSERT_TRUE(answer(c.service, {{"status", "fail"}}));
        EXPECT_EQ(alertTitle(), "มีบางอย่างผิดพลาด");
        EXPECT_EQ(alertMessage(), "โปรดตรวจสอบคูปอง");
        ASSERT_TRUE(fx.pressAlert("OK"));
        EXPECT_EQ(page(), c.confirm);

        ASSERT_TRUE(fx.tap("ตกลง"));  // ready to try again
        ASSERT_EQ(fx.sent(c.service), before + 2);
        // Counted just before the success is answered, because List_Coupon was already sent to
        // open the list. Comparing with this number proves that a new request went out, not that
        // an old one exists.
        const std::size_t asked = fx.sent(c.successAsks);
        ASSERT_TRUE(answer(c.service, {{"status", "success"}}));
        fx.advance(300);
        EXPECT_FALSE(fx.alert());
        EXPECT_EQ(page(), c.successPage);
        EXPECT_EQ(fx.sent(c.successAsks), asked + 1);  // built anew from the server
    }
}

// A transfer's recipient is a member id by the login's rule, refused where it was scanned
// when it can be none; a use's shop code goes on as read.
TEST_F(CouponSingle, ARecipientCodeThatIsNoMemberIdIsRefusedWhereItWasScanned) {
    jvar.coupon_trans_id = "201";
    go("coupon_trans_sub");
    ASSERT_TRUE(answer("List_Coupon", couponList(1)));
    ASSERT_TRUE(fx.tap("คูปองหมายเลข : CP2010001"));
    // The code ends in the control character 0x7F, which no member id may hold. The alert comes up
    // on the list page, so the confirmation is not reached and the row can be tapped again.
    ASSERT_TRUE(scanner.answer("61\x7f"));
    fx.advance(300);
    EXPECT_EQ(alertTitle(), "ข้อมูลผิดพลาด");
    ASSERT_TRUE(fx.pressAlert("OK"));
    EXPECT_EQ(page(), "coupon_trans_sub");
    ASSERT_TRUE(fx.tap("คูปองหมายเลข : CP2010001"));
    // Thai letters, a hyphen and digits together are accepted, so the rule for a recipient is
    // wider than digits alone.
    ASSERT_TRUE(scanner.answer("สมาชิก-0002"));
    fx.advance(300);
    EXPECT_EQ(page(), "coupon_trans_send");
    EXPECT_TRUE(fx.showsText("ผู้รับ :  สมาชิก-0002"));

    jvar.coupon_id = "201";
    go("coupon_sub");
    ASSERT_TRUE(answer("List_Coupon", couponList(1)));
    ASSERT_TRUE(fx.tap("รหัสคูปอง : CP2010001"));
    // The same control character in a shop code does not stop the use: the confirmation page
    // opens.
    ASSERT_TRUE(scanner.answer("SP\x7f"));
    fx.advance(300);
    EXPECT_EQ(page(), "coupon_send");
}

TEST_F(CouponSingle, AnythingButSuccessIsAFailureAndBackForgetsTheCode) {
    // These values stand in for the list and the scan, so the confirmation page can be opened
    // directly.
    jvar.coupon_id = "CP2010001";
    jvar.get_qr = "SP000001";
    jvar.total_coupon = 2;
    go("coupon_send");
    // The status must be exactly the text "success": a capital letter, a boolean and a reply that
    // is no object at all end in the same alert. The page stays usable after each one, as the next
    // round taps the same button.
    for (const json& reply : {json{{"status", "Success"}}, json{{"status", true}}, json::array()}) {
        ASSERT_TRUE(fx.tap("ตกลง"));
        ASSERT_TRUE(answer("UsesCoupon", reply)) << reply.dump();
        EXPECT_EQ(alertTitle(), "มีบางอย่างผิดพลาด") << reply.dump();
        ASSERT_TRUE(fx.pressAlert("OK"));
    }
    ASSERT_TRUE(fx.tap("ย้อนกลับ"));
    EXPECT_EQ(page(), "A_Coupon");
    // Both values belong to the coupon being confirmed, so going back clears them and the next
    // scan starts without an old shop code.
    EXPECT_FALSE(jvar.get_qr);
    EXPECT_FALSE(jvar.total_coupon);
}

}  // namespace
}  // namespace velora::testing
