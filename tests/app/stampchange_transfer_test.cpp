// Stamp transfer: picking the type, scanning the recipient, the amount page with its
// confirmation number, and the answers of StampTransfer.
#include <gtest/gtest.h>

#include "lib/lib_language.h"
#include "page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

// One id per row is a number and its StampID is text, while the tests expect the chosen type as
// text: "12" or "10".
const json kBalances = json::array({
    {{"id", 12}, {"StampID", "12"}, {"StampName", "แสตมป์เวโลรา"}, {"Remain", 150}},
    {{"id", 10}, {"StampID", "10"}, {"StampName", "แสตมป์แดง"}, {"Remain", 40}},
});

using StampTransfer = PageTest;

TEST_F(StampTransfer, ListWithoutStampsAndTheHeaderOnAnyReply) {
    // A leftover choice is planted first, so the empty value after opening shows that the page
    // itself clears it.
    jvar.transfer_select_stamp = "10";
    go("stampchange_transfer");
    EXPECT_FALSE(jvar.transfer_select_stamp);
    EXPECT_TRUE(fx.showsText("เกิดปัญหาด้านเวลา กรุณาลองใหม่ในภายหลัง"));
    // Even a refused reply brings up the header, here with the line for a member without stamps.
    ASSERT_TRUE(fx.reply("GetStampSum", {{"status", "fail"}}));
    EXPECT_TRUE(fx.showsText("เลือกชนิดแสตมป์ แล้วแสกน QR CODE ของผู้รับ"));
    EXPECT_TRUE(fx.showsText("คุณยังไม่มีแสตมป์"));
    ASSERT_TRUE(fx.tap("ย้อนกลับ"));
    EXPECT_EQ(page(), "A_Stamp");
}

TEST_F(StampTransfer, CancelKeepsTheListAndTheLastTappedTypeThenAScanOpensTheAmountPage) {
    go("stampchange_transfer");
    ASSERT_TRUE(fx.reply("GetStampSum", kBalances));
    ASSERT_TRUE(fx.tap("แสตมป์แดง"));
    ASSERT_TRUE(scanner.isOpen());
    ASSERT_TRUE(scanner.cancel());
    EXPECT_EQ(alertTitle(), "ยกเลิก");
    EXPECT_EQ(alertMessage(), "ยกเลิกโดยผู้ใช้");
    ASSERT_TRUE(fx.pressAlert("OK"));
    EXPECT_EQ(page(), "stampchange_transfer");
    // Cancelling closes the scanner but leaves the tapped type in place; the next tap simply
    // overwrites "10" with "12".
    EXPECT_EQ(jvar.transfer_select_stamp, "10");

    ASSERT_TRUE(fx.tap("แสตมป์เวโลรา"));
    EXPECT_EQ(jvar.transfer_select_stamp, "12");
    ASSERT_TRUE(scanner.answer("6100002"));
    fx.advance(1);
    EXPECT_EQ(jvar.get_qr_stamp, "6100002");
    EXPECT_EQ(page(), "stampchange_transfer_accept");
    EXPECT_TRUE(fx.showsText("โอนเลขบัญชี : 6100002"));
    EXPECT_TRUE(fx.showsText("หมายเลขยืนยัน : 7"));
}

// The scanned recipient is a member id by the login's own rule: any printable text goes on
// as read; a text that can be no member id is refused where it was scanned.
TEST_F(StampTransfer, AScannedTextThatIsNoMemberIdIsRefusedAndAnyPrintableOneGoesOn) {
    for (const std::string& text : {std::string(), std::string("61\n02"),
                                    std::string("\x01"
                                                "6100002"),
                                    std::string(65, '7')}) {
        SCOPED_TRACE(text);
        go("stampchange_transfer");
        ASSERT_TRUE(fx.reply("GetStampSum", kBalances));
        ASSERT_TRUE(fx.tap("แสตมป์แดง"));
        ASSERT_TRUE(scanner.answer(text));
        fx.advance(1);
        EXPECT_EQ(alertTitle(), "ข้อมูลผิดพลาด");
        EXPECT_EQ(alertMessage(), "QR CODE นี้ไม่ใช่รหัสสมาชิก");
        ASSERT_TRUE(fx.pressAlert("OK"));
        EXPECT_EQ(page(), "stampchange_transfer");
    }
    ASSERT_TRUE(fx.tap("แสตมป์แดง"));
    ASSERT_TRUE(scanner.answer("VIP-7 สมชาย"));
    fx.advance(1);
    EXPECT_EQ(page(), "stampchange_transfer_accept");
    EXPECT_EQ(jvar.get_qr_stamp, "VIP-7 สมชาย");
}

class TransferAmount : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        jvar.get_qr_stamp = "6100002";
        jvar.transfer_select_stamp = "12";
        go("stampchange_transfer_accept");
    }
    void fill(const std::string& amount, const std::string& number) {
        fx.field("จำนวนที่ต้องการโอน")->setText(amount);
        fx.field("ใส่หมายเลขยืนยัน")->setText(number);
    }
};

TEST_F(TransferAmount, WrongConfirmationNumberSendsNothing) {
    // "0007" and "07" equal 7 as numbers, so their refusal shows that the number is compared as
    // text.
    for (const char* wrong : {"0007", "07", "", "8"}) {
        fill("5", wrong);
        ASSERT_TRUE(fx.tap("ตกลง"));
        EXPECT_EQ(alertTitle(), "หมายเลขยืนยันไม่ถูกต้อง") << wrong;
        EXPECT_EQ(alertMessage(), "กรุณากรอกเลขยืนยันให้ถูกต้อง ");
        ASSERT_TRUE(fx.pressAlert(dict("ok")));
    }
    EXPECT_EQ(fx.sent("StampTransfer"), 0u);
}

TEST_F(TransferAmount, RefusalKeepsTheFieldsAndSuccessShowsTheNewBalances) {
    fill("", "7");  // no amount: the server refuses
    // The page does not check the amount itself: with the right number, an empty amount still goes
    // out and the server decides.
    ASSERT_TRUE(fx.tap("ตกลง"));
    ASSERT_EQ(fx.sent("StampTransfer"), 1u);
    EXPECT_EQ(sentField("StampTransfer", "amount"), "");
    ASSERT_TRUE(fx.reply("StampTransfer", {{"status", "fail"}}));
    EXPECT_EQ(alertTitle(), "จำนวนแสตมป์ไม่ถูกต้อง");
    EXPECT_EQ(alertMessage(), "ตรวจสอบแสตมป์ของท่าน หากพบปัญหา ติดต่อฝ่ายประชาสัมพันธ์");
    ASSERT_TRUE(fx.pressAlert(dict("ok")));
    EXPECT_EQ(page(), "stampchange_transfer_accept");
    EXPECT_EQ(fx.field("ใส่หมายเลขยืนยัน")->text(), "7");

    fx.field("จำนวนที่ต้องการโอน")->setText("25");
    ASSERT_TRUE(fx.tap("ตกลง"));
    ASSERT_TRUE(fx.tap("ตกลง"));  // pressed twice while the first is on its way
    // The refused request is the first; the two taps add one more, because the second tap is
    // ignored while a reply is pending. Without that guard the count would be 3 and the stamps
    // could move twice.
    ASSERT_EQ(fx.sent("StampTransfer"), 2u);
    EXPECT_EQ(sentField("StampTransfer", "memberid"), "6100001");
    EXPECT_EQ(sentField("StampTransfer", "to_memberid"), "6100002");
    EXPECT_EQ(sentField("StampTransfer", "stampid"), "12");
    EXPECT_EQ(sentField("StampTransfer", "amount"), "25");
    // Counted before the reply, since success itself triggers the new fetch and earlier fetches
    // are already in the total.
    const std::size_t asked = fx.sent("GetStampSum");
    ASSERT_TRUE(fx.reply("StampTransfer", {{"status", "success"}}));
    EXPECT_EQ(alertTitle(), "โอนแสตมป์สำเร็จ");
    EXPECT_EQ(alertMessage(), "ท่านโอนแสตมป์สำเร็จแล้ว");
    EXPECT_EQ(page(), "stampchange_transfer");
    EXPECT_EQ(fx.sent("GetStampSum"), asked + 1);  // the balances are fetched anew
}

// The design's 150 would slide the amount field under the navigation bar: the form rises
// until that field's top meets the bar's foot, and stays there moving between the fields.
TEST_F(TransferAmount, KeyboardLiftStopsWhereTheAmountFieldMeetsTheBar) {
    const double lift = 40 + 122 - 35 / 2.0;  // the amount field's top below the page top
    ASSERT_TRUE(fx.typeInto("ใส่หมายเลขยืนยัน", "7"));
    fx.advance(300);
    EXPECT_DOUBLE_EQ(pageY(), -lift);
    fx.native.submit();
    fx.advance(300);
    EXPECT_DOUBLE_EQ(pageY(), 0);
    ASSERT_TRUE(fx.typeInto("จำนวนที่ต้องการโอน", "1"));
    fx.advance(300);
    EXPECT_DOUBLE_EQ(pageY(), -lift);
    fx.tapAt(300, 200);  // the background
    fx.advance(300);
    EXPECT_DOUBLE_EQ(pageY(), 0);
    EXPECT_EQ(fx.native.keyboardFocus(), nullptr);
}

}  // namespace
}  // namespace velora::testing
