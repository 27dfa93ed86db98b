// The vouchers hub: its tiles, and recording a gift voucher by scanning it.
#include <gtest/gtest.h>

#include "lib/jvar.h"
#include "stamp_page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

class VouchersHub : public StampPageTest {
protected:
    void SetUp() override {
        StampPageTest::SetUp();
        go("a_vouchers");
    }
    void scanVoucher(const std::string& code) {
        ASSERT_TRUE(touchDownOn("tile:giftvoucher"));
        ASSERT_TRUE(scanner.isOpen());
        ASSERT_TRUE(scanner.answer(code));
        fx.advance(1);
    }
};

TEST_F(VouchersHub, TilesOpenTheirPagesWhenTheTouchBegins) {
    for (const std::string target : {"A_Stamp", "A_Coupon", "market"}) {
        go("a_vouchers");
        ASSERT_TRUE(touchDownOn("tile:" + target)) << target;
        fx.advance(300);
        EXPECT_EQ(page(), target);
    }
}

TEST_F(VouchersHub, ACancelledScanSaysSoAndSendsNothing) {
    ASSERT_TRUE(touchDownOn("tile:giftvoucher"));
    ASSERT_TRUE(scanner.isOpen());
    ASSERT_TRUE(scanner.cancel());
    EXPECT_EQ(alertTitle(), "ยกเลิก");
    EXPECT_EQ(alertMessage(), "ยกเลิกโดยผู้ใช้");
    EXPECT_EQ(fx.http.countService("GiftVoucher"), 0u);
    EXPECT_EQ(page(), "a_vouchers");
}

TEST_F(VouchersHub, AnyScannedTextIsSentAndACreditedVoucherRebuildsTheHub) {
    scanVoucher("not a voucher & more");
    EXPECT_EQ(jvar.get_qr_voucher, "not a voucher & more");
    EXPECT_EQ(sentField("GiftVoucher", "memberid"), "6100001");
    EXPECT_EQ(sentField("GiftVoucher", "gifid"), "not a voucher & more");

    const eng::Guard hubBefore = arranger->currentPageGroup()->guard();
    ASSERT_TRUE(fx.reply("GiftVoucher", {{"status", "success"}}));
    fx.advance(300);
    EXPECT_FALSE(hubBefore.alive());  // built anew under the alert
    EXPECT_EQ(alertTitle(), "บันทึก บัตรกำนัล สำเร็จ");
    EXPECT_EQ(alertMessage(), "ท่านบันทึกบัตรกำนัลสำเร็จแล้ว");
    EXPECT_EQ(page(), "a_vouchers");
}

TEST_F(VouchersHub, ARefusalOrANetworkFailureNamesTheScannedCode) {
    for (bool network : {false, true}) {
        go("a_vouchers");
        scanVoucher("GV100005");
        if (network)
            ASSERT_TRUE(fx.failNetwork("GiftVoucher"));
        else
            ASSERT_TRUE(fx.reply("GiftVoucher", {{"status", "fail"}}));
        fx.advance(1);
        bool sawRefusal = false;
        while (fx.alert()) {
            if (alertTitle() == "บัตรกำนับนี้ไม่ถูกต้อง QR : GV100005") {
                sawRefusal = true;
                EXPECT_EQ(alertMessage(), "ตรวจสอบบัตรกำนัลของท่าน หากพบปัญหา ติดต่อฝ่ายประชาสัมพันธ์");
            }
            fx.native.cancelAlert();
            fx.advance(1);
        }
        EXPECT_TRUE(sawRefusal) << "network=" << network;
    }
}

}  // namespace
}  // namespace velora::testing
