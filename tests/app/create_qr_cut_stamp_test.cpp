// The stamp-deduction QR page: its three stages, the amount checks and the QR text.
#include <gtest/gtest.h>

#include "code_pictures.h"
#include "lib/lib_language.h"
#include "page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

// One stamp type with a balance of 10. The balance is a number here, but the page keeps it in jvar
// as the text "10".
const json kBalances = json::array({
    {{"id", 12}, {"StampID", "12"}, {"StampName", "แสตมป์เวโลรา"}, {"Remain", 10}},
});

class CreateQr : public PageTest {
protected:
    // Stage 1 to 2: the stamp type with balance 10 and the merchant 6100003.
    void toAmountStage() {
        // The order matters: the reply fills the list, the tap picks the stamp and opens the
        // scanner, and the scanned merchant code brings up the amount stage.
        go("create_qr_cut_stamp");
        ASSERT_TRUE(fx.reply("GetStampSum", kBalances));
        ASSERT_TRUE(fx.tap("แสตมป์เวโลรา"));
        ASSERT_TRUE(scanner.answer("6100003"));
        fx.advance(1);
    }
    // Enters both fields and confirms. A failed ASSERT in here ends this helper alone, so the
    // calling test runs on to its own checks.
    void fill(const std::string& amount, const std::string& number) {
        fx.field("จำนวนแสตมป์")->setText(amount);
        fx.field("ใส่หมายเลขยืนยัน")->setText(number);
        ASSERT_TRUE(fx.tap("ตกลง"));
    }
    // The QR code painted from the picture the image service sent.
    bool showsCode() const { return named("qrcode.png") != nullptr; }
};

TEST_F(CreateQr, StageOneListsTheStampsOrSaysThereAreNone) {
    go("create_qr_cut_stamp");
    EXPECT_TRUE(fx.showsText("เลือกหักแสตมป์ลูกค้า"));
    // A status record in place of the list is shown as a customer without stamps, not as an error.
    ASSERT_TRUE(fx.reply("GetStampSum", {{"status", "fail"}}));
    EXPECT_TRUE(fx.showsText("ลูกค้าไม่มีแสตมป์"));

    go("create_qr_cut_stamp");
    ASSERT_TRUE(fx.reply("GetStampSum", kBalances));
    ASSERT_TRUE(fx.tap("แสตมป์เวโลรา"));
    ASSERT_TRUE(scanner.cancel());
    EXPECT_EQ(alertTitle(), "ยกเลิก : ");
    EXPECT_TRUE(fx.console.contains("Error Scanner occured:"));
    EXPECT_TRUE(fx.showsText("เลือกหักแสตมป์ลูกค้า"));
    // The stamp and its balance are stored at the tap, before the scan, so they are still set
    // after a cancel although the page remains at stage one.
    EXPECT_EQ(jvar.create_qr_stamp_id, "12");
    EXPECT_EQ(jvar.create_qr_value, "10");
}

// The amount must lie between 1 and the balance, and it is checked first. The confirmation number
// is looked at after the amount has passed.
TEST_F(CreateQr, AmountChecksComeBeforeTheConfirmationNumber) {
    toAmountStage();
    EXPECT_EQ(jvar.create_market_id, "6100003");
    EXPECT_TRUE(fx.showsText("จำนวนที่ใช้ได้ : 10"));
    EXPECT_TRUE(fx.showsText("หมายเลขยืนยัน : 7"));
    struct Case {
        const char* amount;
        const char* number;
        const char* title;
    };
    // With a balance of 10, the amounts 11, 0 and empty are refused. In the last case 10 passes,
    // and "0007" is then refused although its value is 7: the number is compared as text with the
    // "7" on show.
    const Case cases[] = {
        {"11", "7", "จำนวนไม่ถูกต้อง"},          {"0", "7", "จำนวนไม่ถูกต้อง"}, {"", "7", "จำนวนไม่ถูกต้อง"},
        {"11", "8", "จำนวนไม่ถูกต้อง"},  // both wrong: only the amount is named
        {"10", "0007", "หมายเลขยืนยันไม่ถูกต้อง"},
    };
    for (const auto& c : cases) {
        fill(c.amount, c.number);
        EXPECT_EQ(alertTitle(), c.title) << c.amount << " / " << c.number;
        if (std::string(c.title) == "จำนวนไม่ถูกต้อง") {
            EXPECT_EQ(alertMessage(), "คุณใส่จำนวนแสตมป์ไม่ถูกต้อง ");
        }
        ASSERT_TRUE(fx.pressAlert(dict("ok")));
        EXPECT_EQ(fx.field("จำนวนแสตมป์")->text(), c.amount);  // the fields keep their text
    }
    // None of the refused attempts may mark the code as made, since that mark is what moves the
    // page to its last stage.
    EXPECT_FALSE(jvar.create_qr_now);
    fill("10", "7");  // the whole balance is allowed
    EXPECT_EQ(jvar.create_qr_amount, "10");
    EXPECT_EQ(jvar.create_qr_now, "true");
}

TEST_F(CreateQr, LeadingZeroAmountMakesTheCodeAndTheStageLastsUntilTheMenu) {
    toAmountStage();
    fill("05", "7");
    // The amount is stored by its value, so "05" becomes "5" in the text on the page and in the QR
    // data as well.
    EXPECT_EQ(jvar.create_qr_amount, "5");
    EXPECT_TRUE(fx.showsText("QR CODE ชำระแสตมป์"));
    EXPECT_TRUE(fx.showsText("ชำระจำนวน : 5 ดวง"));
    EXPECT_TRUE(fx.showsText("12/6100003/6100001/5/C2MCreate #for test"));

    const auto* download = fx.http.findByUrl("/v1/create-qr-code/", true);
    ASSERT_NE(download, nullptr);
    // The data parameter carries the same text as the page without the " #for test" ending. Its
    // slashes are sent as %2F so that they stay part of the parameter.
    EXPECT_EQ(download->request.url,
              "http://qr.test/v1/create-qr-code/?size=200x200&data=12%2F6100003%2F6100001%2F5%2FC2MCreate");
    EXPECT_EQ(download->fileName, "qrcode.png");
    // The text is on the page at once, but the picture has to wait for its download.
    EXPECT_FALSE(showsCode());
    ASSERT_TRUE(fx.http.answerDownload(download->id, qrPicturePng("12/6100003/6100001/5/C2MCreate")));
    fx.advance(600);
    EXPECT_TRUE(showsCode());

    // Visiting again shows the same code; the stamp menu starts over.
    go("create_qr_cut_stamp");
    EXPECT_TRUE(fx.showsText("12/6100003/6100001/5/C2MCreate #for test"));
    const auto* again = fx.http.findByUrl("/v1/create-qr-code/", true);
    ASSERT_NE(again, nullptr);
    // The second visit asks for the picture again. When that download fails, the picture of the
    // first visit must not appear in its place, though the text still does.
    ASSERT_TRUE(fx.http.fail(again->id));
    EXPECT_TRUE(fx.console.contains("Network error - download failed"));
    EXPECT_FALSE(showsCode());
    // Leaving for the stamp menu clears the stored stage, so the next visit begins with the choice
    // of a stamp.
    ASSERT_TRUE(fx.tap("ย้อนกลับ"));
    EXPECT_EQ(page(), "A_Stamp");
    go("create_qr_cut_stamp");
    EXPECT_TRUE(fx.showsText("เลือกหักแสตมป์ลูกค้า"));
}

// Cancelling at the amount stage also drops the chosen stamp, so a later visit cannot go on with
// half of the old choice.
TEST_F(CreateQr, CancelLeavesForTheStampMenu) {
    toAmountStage();
    ASSERT_TRUE(fx.tap("ยกเลิก"));
    EXPECT_EQ(page(), "A_Stamp");
    EXPECT_FALSE(jvar.create_qr_stamp_id);
}

}  // namespace
}  // namespace velora::testing
