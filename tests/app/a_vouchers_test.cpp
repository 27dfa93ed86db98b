// The vouchers hub: its tiles and watermark, and recording a gift voucher by scanning it.
#include <gtest/gtest.h>

#include "class/myapp.h"
#include "lib/jvar.h"
#include "lib/lib_language.h"
#include "page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

// A refusal's alert title is this text with the scanned text joined straight on, so the space at
// its end counts: scanning GV100005 gives a title ending in "QR : GV100005".
const std::string kRefusalTitle = "บัตรกำนับนี้ไม่ถูกต้อง QR : ";

// Starts each test on the vouchers hub. A test scans with scanVoucher(), which leaves the
// GiftVoucher request waiting, then answers it through fx and looks at the alert and the page.
class VouchersHub : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        go("a_vouchers");
    }
    // Touches the tile, answers the scanner it opened and advances once. A failed ASSERT here
    // leaves just this helper: the failure is recorded, but the calling test goes on to its next
    // line.
    void scanVoucher(const std::string& code) {
        ASSERT_TRUE(touchDownOn("tile:giftvoucher"));
        ASSERT_TRUE(scanner.isOpen());
        ASSERT_TRUE(scanner.answer(code));
        fx.advance(1);
    }
    // Closes one alert per turn and advances before looking again, so alerts waiting behind the
    // first are closed too. It ends when fx.alert() has nothing more to give.
    void closeAlerts() {
        while (fx.alert()) {
            fx.native.cancelAlert();
            fx.advance(1);
        }
    }
};

TEST_F(VouchersHub, TilesOpenTheirPagesWhenTheTouchBegins) {
    for (const std::string target : {"A_Stamp", "A_Coupon", "market"}) {
        // The touch of the previous round left the hub, so each target starts from the hub again.
        go("a_vouchers");
        ASSERT_TRUE(touchDownOn("tile:" + target)) << target;
        fx.advance(300);
        EXPECT_EQ(page(), target);
    }
}

TEST_F(VouchersHub, TilesAndTheWatermarkHaveTheirSizesAndPlaces) {
    struct Expect {
        const char* name;
        double width, height;
    };
    // Three tiles are 60 by 60; the gift voucher tile is 60 by 40.
    for (const Expect& e : {Expect{"tile:A_Stamp", 60, 60}, Expect{"tile:A_Coupon", 60, 60},
                            Expect{"tile:market", 60, 60}, Expect{"tile:giftvoucher", 60, 40}}) {
        eng::Node* tile = named(e.name);
        ASSERT_NE(tile, nullptr) << e.name;
        EXPECT_DOUBLE_EQ(tile->contentBounds().width, e.width) << e.name;
        EXPECT_DOUBLE_EQ(tile->contentBounds().height, e.height) << e.name;
    }

    eng::Node* watermark = named("watermark");
    ASSERT_NE(watermark, nullptr);
    const eng::Rect box = watermark->contentBounds();
    EXPECT_DOUBLE_EQ(box.width, 200);
    EXPECT_DOUBLE_EQ(box.height, 200);
    EXPECT_DOUBLE_EQ(watermark->effectiveAlpha(), 0.2);
    // Towards the lower right, yet whole on the screen and above the 50-unit bottom menu.
    EXPECT_GT(box.centerX(), conW / 2.0);
    EXPECT_GT(box.centerY(), conH / 2.0);
    EXPECT_GE(box.left(), 0);
    EXPECT_LE(box.right(), conW);
    EXPECT_LE(box.bottom(), conH - 50);
    // Beneath the tiles: a touch on the gift voucher tile still reaches it.
    ASSERT_TRUE(touchDownOn("tile:giftvoucher"));
    EXPECT_TRUE(scanner.isOpen());
}

TEST_F(VouchersHub, ACancelledScanSaysSoAndSendsNothing) {
    ASSERT_TRUE(touchDownOn("tile:giftvoucher"));
    ASSERT_TRUE(scanner.isOpen());
    ASSERT_TRUE(scanner.cancel());
    fx.advance(1);
    EXPECT_EQ(alertTitle(), "ยกเลิก");
    EXPECT_EQ(alertMessage(), "ยกเลิกโดยผู้ใช้");
    ASSERT_TRUE(fx.alert());
    EXPECT_EQ(fx.alert()->buttons, std::vector<std::string>{"OK"});
    // A cancelled scan ends before any request is made, so the service must not have been called
    // even once.
    EXPECT_EQ(fx.http.countService("GiftVoucher"), 0u);
    EXPECT_EQ(page(), "a_vouchers");

    // The tile is free again for the next voucher.
    closeAlerts();
    ASSERT_TRUE(touchDownOn("tile:giftvoucher"));
    EXPECT_TRUE(scanner.isOpen());
}

TEST_F(VouchersHub, AnyScannedTextIsSentAndACreditedVoucherRebuildsTheHub) {
    // The text has no voucher format, and its spaces and "&" mean something in a form body. It
    // must reach the gifid field unchanged, which shows both that the page does not filter codes
    // and that the field is encoded.
    scanVoucher("not a voucher & more");
    EXPECT_EQ(jvar.get_qr_voucher, "not a voucher & more");
    EXPECT_EQ(sentField("GiftVoucher", "memberid"), "6100001");
    EXPECT_EQ(sentField("GiftVoucher", "gifid"), "not a voucher & more");

    // The page name is a_vouchers before and after the credit, so the name cannot show a rebuild.
    // The guard can: it stops being alive once the old page group is destroyed.
    const eng::Guard hubBefore = arranger->currentPageGroup()->guard();
    ASSERT_TRUE(fx.reply("GiftVoucher", {{"status", "success"}}));
    fx.advance(300);
    EXPECT_FALSE(hubBefore.alive());  // built anew under the alert
    EXPECT_EQ(alertTitle(), "บันทึก บัตรกำนัล สำเร็จ");
    EXPECT_EQ(alertMessage(), "ท่านบันทึกบัตรกำนัลสำเร็จแล้ว");
    ASSERT_TRUE(fx.alert());
    EXPECT_EQ(fx.alert()->buttons, std::vector<std::string>{dict("ok")});
    EXPECT_EQ(page(), "a_vouchers");
    EXPECT_TRUE(named("tile:giftvoucher"));
}

TEST_F(VouchersHub, ARefusalTitleCarriesTheScannedTextExactly) {
    // Codes that would show trimming, escaping or shortening on the way: quotes of both kinds, SQL
    // punctuation, outer spaces with a tab and a line break, and 5000 nines closed by a Thai
    // letter, which any cut would lose.
    const std::string codes[] = {
        "GV100005",
        "บัตรของขวัญ ๑๒๓",
        R"("GV100001" 'x')",
        "",
        "GV1' OR '1'='1'; DROP TABLE gift_vouchers; --",
        "  spaced  \tand\nbroken  ",
        std::string(5000, '9') + "ก",
    };
    for (const std::string& code : codes) {
        // The label for failure messages is cut by bytes, not letters. The Thai code takes 43
        // bytes (14 characters of three and a space), so its label lacks the last digit; the
        // checks themselves use the whole code.
        const std::string shown = code.substr(0, 40);
        go("a_vouchers");
        scanVoucher(code);
        EXPECT_EQ(sentField("GiftVoucher", "gifid"), code) << shown;
        EXPECT_EQ(jvar.get_qr_voucher, code) << shown;
        ASSERT_TRUE(fx.reply("GiftVoucher", {{"status", "fail"}, {"error", "unknown voucher"}}));
        fx.advance(1);
        EXPECT_EQ(alertTitle(), kRefusalTitle + code) << shown;
        EXPECT_EQ(alertMessage(), "ตรวจสอบบัตรกำนัลของท่าน หากพบปัญหา ติดต่อฝ่ายประชาสัมพันธ์") << shown;
        EXPECT_EQ(page(), "a_vouchers") << shown;
        // An alert left open would still be there in the next round, where alertTitle() is to read
        // that round's refusal.
        closeAlerts();
    }
}

TEST_F(VouchersHub, EveryReplyButSuccessIsARefusalAndLeavesTheHubAsItWas) {
    // The network failure shows the offline scene first; the refusal still follows.
    enum class Answer { Fail, WrongCase, NoStatus, NotJson, Network };
    // "Success" with a capital is among the refusals because the status is compared exactly, and
    // an empty JSON list because it decodes well but carries no status.
    for (Answer answer :
         {Answer::Fail, Answer::WrongCase, Answer::NoStatus, Answer::NotJson, Answer::Network}) {
        const int which = static_cast<int>(answer);
        go("a_vouchers");
        // Taken before the scan, so that it later tells whether this very hub, and not a rebuilt
        // one of the same name, is still there.
        const eng::Guard hub = arranger->currentPageGroup()->guard();
        scanVoucher("GV100005");
        switch (answer) {
            case Answer::Fail:
                ASSERT_TRUE(fx.reply("GiftVoucher", {{"status", "fail"}}));
                break;
            case Answer::WrongCase:
                ASSERT_TRUE(fx.reply("GiftVoucher", {{"status", "Success"}}));
                break;
            case Answer::NoStatus:
                ASSERT_TRUE(fx.reply("GiftVoucher", json::array()));
                break;
            case Answer::NotJson:
                ASSERT_TRUE(fx.replyText("GiftVoucher", "<html>busy</html>"));
                break;
            case Answer::Network:
                ASSERT_TRUE(fx.failNetwork("GiftVoucher"));
                break;
        }
        fx.advance(1);
        bool sawRefusal = false;
        // Looks through the whole list of alerts, so the result does not depend on the refusal
        // being the one in front.
        for (const auto& a : fx.native.alerts()) sawRefusal |= a.title == kRefusalTitle + "GV100005";
        // A network failure is the offline scene alone.
        EXPECT_EQ(sawRefusal, answer != Answer::Network) << "answer " << which;
        // The hub's survival is checked for the four answers that came back over HTTP, not for the
        // network failure.
        if (answer != Answer::Network) {
            EXPECT_TRUE(hub.alive()) << "answer " << which;
        }
        closeAlerts();
    }
}

// Follows two vouchers through the same tile. The request count goes from 1 to 2 and grows with a
// finished scan, not with a touch: the extra touches during the scan and during the wait add
// nothing.
TEST_F(VouchersHub, FurtherTouchesWhileAVoucherIsUnderWaySendItOnce) {
    // A second touch while the scanner is open neither cancels the scan nor opens another.
    ASSERT_TRUE(touchDownOn("tile:giftvoucher"));
    ASSERT_TRUE(touchDownOn("tile:giftvoucher"));
    EXPECT_FALSE(fx.alert());
    ASSERT_TRUE(scanner.answer("GV100001"));
    fx.advance(1);
    // And while the request is on its way, nothing opens and nothing more is sent.
    ASSERT_TRUE(touchDownOn("tile:giftvoucher"));
    ASSERT_TRUE(touchDownOn("tile:giftvoucher"));
    EXPECT_FALSE(scanner.isOpen());
    EXPECT_EQ(fx.http.countService("GiftVoucher"), 1u);

    ASSERT_TRUE(fx.reply("GiftVoucher", {{"status", "fail"}}));
    fx.advance(1);
    // One alert for one answer: the touches made while the request was waiting must not have left
    // alerts of their own.
    EXPECT_EQ(fx.native.alerts().size(), 1u);
    closeAlerts();

    // Once the answer is in, the tile records the next voucher, again only once.
    scanVoucher("GV100001");
    ASSERT_TRUE(touchDownOn("tile:giftvoucher"));
    // The count runs from the start of the test: one request from the first voucher and one from
    // this, with the touch just made adding none.
    EXPECT_EQ(fx.http.countService("GiftVoucher"), 2u);
    ASSERT_TRUE(fx.reply("GiftVoucher", {{"status", "success"}}));
    fx.advance(300);
    EXPECT_EQ(fx.native.alerts().size(), 1u);
    EXPECT_EQ(alertTitle(), "บันทึก บัตรกำนัล สำเร็จ");
}

// The member goes to A_Stamp while the request is still waiting. The success alert must appear
// there, but the rebuild of the hub that normally goes with it must not happen, as it would take
// the member off the page they chose.
TEST_F(VouchersHub, ACreditArrivingAfterTheMemberLeftIsToldWithoutPullingThemBack) {
    scanVoucher("GV100001");
    ASSERT_TRUE(touchDownOn("tile:A_Stamp"));
    fx.advance(300);
    // Stops the test unless the page has really changed before the reply; otherwise the last check
    // would say nothing about being pulled back.
    ASSERT_EQ(page(), "A_Stamp");
    ASSERT_TRUE(fx.reply("GiftVoucher", {{"status", "success"}}));
    fx.advance(300);
    EXPECT_EQ(alertTitle(), "บันทึก บัตรกำนัล สำเร็จ");
    EXPECT_EQ(page(), "A_Stamp");
}

}  // namespace
}  // namespace velora::testing
