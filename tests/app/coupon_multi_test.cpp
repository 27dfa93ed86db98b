// Several coupons at once: the picker's two lists, the scan that hands the chosen numbers on,
// and the confirmation that shows the history at once and again when the server agrees.
#include <gtest/gtest.h>

#include "class/pages/coupon_picker.h"
#include "coupon_page_rig.h"

namespace velora::testing {
namespace {

using coupons::CouponPicker;
using nlohmann::json;
using View = CouponPicker::View;

// Follows several coupons from the picker's two lists through the scan to the confirmation and the
// history. CouponPicker is first tested alone, then through the pages, where the chosen numbers,
// their count and the scanned code travel in the shared jvar fields. A page reads what the one
// before it left there, so a test that starts at the confirmation fills those fields itself. The
// use and transfer flows run through the same steps with different words, fields and services.
// This helper joins the cpmemid values without separators, with "?" for a missing one, so list
// order can be compared as one string.
std::string numbers(const std::vector<json>& list) {
    std::string out;
    for (const auto& c : list) out += c.value("cpmemid", "?");
    return out;
}

// A moved coupon is appended to the end of the other list, so the order of the selected list is
// the order of choosing.
TEST(CouponPickerMoves, SequencesKeepEveryCouponInExactlyOneListInTheOrderOfMoving) {
    struct Case {
        const char* what;
        std::vector<std::pair<View, std::size_t>> moves;
        const char* available;
        const char* selectedNumbers;
    };
    // Each index counts in the list as the earlier moves left it. In the second case 0 takes A and
    // leaves BCD, 1 takes C and leaves BD, and 0 takes B and leaves D. In the third, A is put back
    // behind B and D, which gives BDA.
    const Case cases[] = {
        {"nothing chosen", {}, "ABCD", ""},
        {"A, C, B in the order of choosing",
         {{View::Coupon, 0}, {View::Coupon, 1}, {View::Coupon, 0}},
         "D",
         "A, C, B"},
        {"a coupon put back goes to the end",
         {{View::Coupon, 0}, {View::Coupon, 1}, {View::Selected, 0}},
         "BDA",
         "C"},
        {"chosen again after putting back",
         {{View::Coupon, 1}, {View::Selected, 0}, {View::Coupon, 3}},
         "ACD",
         "B"},
        {"all of them",
         {{View::Coupon, 3}, {View::Coupon, 0}, {View::Coupon, 1}, {View::Coupon, 0}},
         "",
         "D, A, C, B"},
        {"past the end moves nothing", {{View::Coupon, 4}, {View::Selected, 0}}, "ABCD", ""},
    };
    for (const auto& c : cases) {
        CouponPicker picker({{{"cpmemid", "A"}}, {{"cpmemid", "B"}}, {{"cpmemid", "C"}}, {{"cpmemid", "D"}}});
        for (const auto& [view, index] : c.moves) {
            // Taken before the move because the move changes it. In the last case index 4 is
            // refused with four coupons available, and index 0 with none selected.
            const std::size_t before = picker.list(view).size();
            EXPECT_EQ(picker.move(view, index), index < before) << c.what;
            EXPECT_EQ(picker.available().size() + picker.selected().size(), 4u) << c.what;
        }
        EXPECT_EQ(numbers(picker.available()), c.available) << c.what;
        EXPECT_EQ(picker.selectedNumbers(), c.selectedNumbers) << c.what;
        // Clearing hands the chosen coupons back instead of dropping them, so all four are
        // available again.
        picker.clearSelected();
        EXPECT_TRUE(picker.selected().empty());
        EXPECT_EQ(picker.available().size(), 4u);
    }
}

class CouponMulti : public CouponPageTest {
protected:
    // The "old" code stands for one left by an earlier scan; opening a picker has to empty it. The
    // group id is set before go() because the page sends it with its List_Coupon request.
    void open(const std::string& picker) {
        jvar.coupon_multi_id = "201";
        jvar.get_qr = "old";
        go(picker);
        EXPECT_EQ(jvar.get_qr, "");
        EXPECT_EQ(sentField("List_Coupon", "couponid"), "201");
    }
    // Taps a row in whichever list is showing, so the same call chooses a coupon or puts it back.
    // A failed ASSERT here leaves only this helper, not the calling test.
    void choose(int n) { ASSERT_TRUE(fx.tap("หมายเลข : CP201000" + std::to_string(n))) << n; }
};

// The use and the transfer pickers and confirmations differ only in their words, the field
// the numbers go to and the operation sent.
TEST_F(CouponMulti, ChosenCouponsGoInTheOrderOfChoosingAndTheHistoryShowsTwice) {
    struct Case {
        const char* picker;
        const char* selectedHeading;
        const char* scanLabel;
        OptText Jvar::*chosen;
        const char* confirm;
        const char* codeLine;
        const char* service;
        const char* codeField;
    };
    // The member pointer names the jvar field that receives the numbers, and codeField the request
    // field that carries the scanned code.
    const Case cases[] = {
        {"coupon_multi_sub", "คูปองที่เลือกแล้ว เลือกเพื่อนำกลับคืน", "แสกนโคดร้านค้า", &Jvar::coupon_multi_select_use,
         "coupon_multi_use", "รหัสร้านค้า : SP000001", "UsesCoupon", "servicepoint"},
        {"coupon_multi_transfer_sub", "เลือกคูปองเพื่อนำกลับคืน", "แสกนโคดผู้รับ", &Jvar::coupon_multi_select_trans,
         "coupon_add", "ผู้รับ : SP000001", "CouponTransfer", "to_memberid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picker);
        open(c.picker);
        ASSERT_TRUE(answer("List_Coupon", couponList(4)));
        EXPECT_EQ(heading(), "คูปองที่พร้อมใช้งาน");
        EXPECT_TRUE(fx.showsText("Coupon - 4"));
        EXPECT_TRUE(fx.showsText("Selected 0"));

        choose(1);
        choose(4);
        ASSERT_TRUE(fx.tap("Selected 2"));
        EXPECT_EQ(heading(), c.selectedHeading);
        EXPECT_EQ(table("selectedList")->numRows(), 2);
        // Coupons 1 and 4 were chosen; putting 4 back leaves only 1 selected and makes three
        // available. Choosing 3 and then 2 gives the order 1, 3, 2 that the joined text must keep.
        choose(4);  // back to the coupons to choose from
        EXPECT_TRUE(fx.showsText("Coupon - 3"));
        ASSERT_TRUE(fx.tap("Coupon - 3"));
        EXPECT_EQ(heading(), "คูปองที่พร้อมใช้งาน");
        choose(3);
        choose(2);
        EXPECT_TRUE(fx.showsText("Coupon - 1"));
        EXPECT_TRUE(fx.showsText("Selected 3"));

        ASSERT_TRUE(fx.tap(c.scanLabel));
        ASSERT_TRUE(scanner.answer("SP000001"));
        fx.advance(300);
        EXPECT_EQ(jvar.*c.chosen, "CP2010001, CP2010003, CP2010002");
        EXPECT_EQ(jvar.total_coupon, 3);
        EXPECT_EQ(jvar.get_qr, "SP000001");
        ASSERT_EQ(page(), c.confirm);
        EXPECT_TRUE(fx.showsText(c.codeLine));
        EXPECT_TRUE(fx.showsText("จำนวนคูปองที่ใช้"));
        EXPECT_TRUE(fx.showsText("3"));

        // The count carries over from the previous case, so only the difference from here on tells
        // anything.
        const std::size_t asked = fx.sent("HistoryCouponUsed");
        ASSERT_TRUE(fx.tap("ตกลง"));
        fx.advance(300);
        EXPECT_EQ(page(), "coupon_his");  // at once
        // Each case sends to a different service, so a total of one means this tap sent exactly
        // one request.
        ASSERT_EQ(fx.sent(c.service), 1u);
        EXPECT_EQ(sentField(c.service, "memberid"), "6100001");
        EXPECT_EQ(sentField(c.service, "couponid"), "CP2010001, CP2010003, CP2010002");
        EXPECT_EQ(sentField(c.service, c.codeField), "SP000001");

        // Leaving the history first proves that the success reply itself brings it back. It is
        // asked for once on the tap and once on the reply, hence asked + 2.
        go("A_Coupon");  // the member moves on before the answer comes
        ASSERT_TRUE(answer(c.service, {{"status", "success"}}));
        fx.advance(300);
        EXPECT_EQ(page(), "coupon_his");
        EXPECT_EQ(fx.sent("HistoryCouponUsed"), asked + 2);  // the history asked both times
    }
}

TEST_F(CouponMulti, ARefusalIsSaidOverTheHistory) {
    // These are the fields the picker and the scan would have filled, set by hand to start at the
    // confirmation.
    jvar.get_qr = "SP000001";
    jvar.total_coupon = 1;
    jvar.coupon_multi_select_use = "CP2010001";
    go("coupon_multi_use");
    ASSERT_TRUE(fx.tap("ตกลง"));
    fx.advance(300);
    ASSERT_TRUE(answer("UsesCoupon", {{"status", "fail"}}));
    // The tap already led to the history, and a refusal leaves it there with the alert on top.
    EXPECT_EQ(page(), "coupon_his");
    EXPECT_EQ(alertTitle(), "มีบางอย่างผิดพลาด");
    EXPECT_EQ(alertMessage(), "โปรดตรวจสอบคูปอง");
}

TEST_F(CouponMulti, NothingChosenOrACancelledScanKeepsThePicker) {
    open("coupon_multi_sub");
    ASSERT_TRUE(answer("List_Coupon", couponList(2)));
    ASSERT_TRUE(fx.tap("แสกนโคดร้านค้า"));
    // With nothing chosen, the tap must end in the alert without opening the scanner.
    EXPECT_FALSE(scanner.isOpen());
    EXPECT_EQ(alertTitle(), "ยังไม่เลือกคูปอง ");
    EXPECT_EQ(alertMessage(), "ใช้งานอย่างน้อย 1 รายการ ");
    ASSERT_TRUE(fx.pressAlert("OK"));

    choose(2);
    ASSERT_TRUE(fx.tap("แสกนโคดร้านค้า"));
    ASSERT_TRUE(scanner.cancel());
    fx.advance(1);
    EXPECT_EQ(alertTitle(), "ยกเลิก : ");
    EXPECT_EQ(alertMessage(), "ยกเลิกโดยผู้ใช้");
    ASSERT_TRUE(fx.pressAlert("OK"));
    EXPECT_EQ(page(), "coupon_multi_sub");
    // Cancelling keeps the selection but leaves the jvar field unset, since the numbers are handed
    // on only when a scan gives a code.
    EXPECT_TRUE(fx.showsText("Selected 1"));
    EXPECT_FALSE(jvar.coupon_multi_select_use);

    ASSERT_TRUE(fx.tap("ย้อนกลับ"));
    EXPECT_EQ(page(), "coupon_multi");
}

TEST_F(CouponMulti, WithoutCouponsThePickerOffersOnlyBack) {
    open("coupon_multi_transfer_sub");
    // The coupons sit inside a status record here, and such a reply counts as having none; the
    // tests above answer with the plain list.
    ASSERT_TRUE(answer("List_Coupon", {{"status", "success"}, {"data", couponList(2)}}));
    EXPECT_TRUE(fx.showsText("คุณยังไม่มีคูปอง"));
    EXPECT_FALSE(fx.showsText("แสกนโคดผู้รับ"));
    EXPECT_FALSE(fx.showsText("Selected 0"));
    ASSERT_TRUE(fx.tap("ย้อนกลับ"));
    EXPECT_EQ(page(), "coupon_multi_transfer");
}

// A transfer's recipient is a member id by the login's rule, refused where it was scanned
// when it can be none; a use's shop code goes on as read.
TEST_F(CouponMulti, ARecipientCodeThatIsNoMemberIdIsRefusedWhereItWasScanned) {
    struct Case {
        const char* picker;
        const char* scanLabel;
        const char* code;
        const char* nextPage;  // nullptr: refused, the picker stays
    };
    // A line break or an empty text cannot be a member id, while letters and a hyphen can. The tab
    // in the shop code must arrive unchanged.
    const Case cases[] = {
        {"coupon_multi_transfer_sub", "แสกนโคดผู้รับ", "61\n02", nullptr},
        {"coupon_multi_transfer_sub", "แสกนโคดผู้รับ", "", nullptr},
        {"coupon_multi_transfer_sub", "แสกนโคดผู้รับ", "VIP-0002", "coupon_add"},
        {"coupon_multi_sub", "แสกนโคดร้านค้า", "SP\t01", "coupon_multi_use"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picker) + " " + c.code);
        // Clears what the previous case handed on, so an old code or choice cannot satisfy the
        // checks. It has to come before open(), which sets the group id.
        jvar = Jvar{};
        open(c.picker);
        ASSERT_TRUE(answer("List_Coupon", couponList(2)));
        choose(1);
        ASSERT_TRUE(fx.tap(c.scanLabel));
        ASSERT_TRUE(scanner.answer(c.code));
        fx.advance(300);
        if (c.nextPage) {
            EXPECT_EQ(page(), c.nextPage);
            EXPECT_EQ(jvar.get_qr, c.code);
        } else {
            EXPECT_EQ(alertTitle(), "ข้อมูลผิดพลาด");
            EXPECT_EQ(alertMessage(), "QR CODE นี้ไม่ใช่รหัสสมาชิก");
            ASSERT_TRUE(fx.pressAlert("OK"));
            // The refusal must not leave the picker, so the member can scan again from there.
            EXPECT_EQ(page(), c.picker);
        }
    }
}

TEST_F(CouponMulti, AnEmptyScannedCodeLeavesNoWayToSend) {
    for (const char* confirm : {"coupon_multi_use", "coupon_add"}) {
        jvar.get_qr = "";
        // A count is present, so the empty code alone has to be enough to withhold the confirm
        // button.
        jvar.total_coupon = 2;
        go(confirm);
        EXPECT_TRUE(fx.showsText("ข้อมูลผิดพลาด")) << confirm;
        // tap() finds nothing to press, which shows that the button is absent and not merely
        // without effect.
        EXPECT_FALSE(fx.tap("ตกลง")) << confirm;
        ASSERT_TRUE(fx.tap("ย้อนกลับ"));
        // Back skips the picker and leads to the group list of the single-coupon flow.
        EXPECT_EQ(page(), std::string(confirm) == "coupon_add" ? "coupon_trans" : "coupon");
    }
    EXPECT_EQ(fx.sent("UsesCoupon") + fx.sent("CouponTransfer"), 0u);
}

}  // namespace
}  // namespace velora::testing
