// The reply fuzzer's action targets: the pages that send an action only after the member
// has done something (scanned a code, typed an amount and the confirmation number, filled
// the password form, pressed the button), fed hostile and mutated replies of that action:
// the coupon uses and transfers (one and several), the gift voucher, the merchant's stamp
// collection (by customer code and by stamp-deduction QR) and the change of password. A
// crash, a sanitizer report, or a page manager left without a page fails it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app_fixture.h"
#include "class/arranger.h"
#include "class/myapp.h"
#include "engine/scanner.h"
#include "engine/stage.h"
#include "fuzz_rounds.h"
#include "lib/confirmation_number.h"
#include "lib/jvar.h"
#include "lib/lib_language.h"

namespace velora::fuzz {
namespace {

using testing::AppFixture;

// A touch at the centre of the visible node named `name` (tiles act when it begins).
bool touchNamed(AppFixture& fx, const std::string& name) {
    std::optional<eng::Rect> box;
    fx.stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.node->name() == name) box = v.bounds;
    });
    if (!box) return false;
    fx.tapAt(box->x + box->width / 2, box->y + box->height / 2);
    return true;
}

void setText(AppFixture& fx, const std::string& placeholder, const std::string& text) {
    if (eng::TextField* field = fx.field(placeholder)) field->setText(text);
}

struct Action {
    const char* name;
    const char* service;  // the action whose replies are fed
    const char* page;
    std::function<void()> handOver;  // the hand-over values the page reads
    std::function<void(AppFixture&, eng::DesktopScanner&)> act;
};

const Action kActions[] = {
    {"UsesCoupon", "UsesCoupon", "coupon_send",
     [] {
         jvar.coupon_id = "CP2010001";
         jvar.get_qr = "SP000001";
         jvar.total_coupon = 2;
     },
     [](AppFixture& fx, eng::DesktopScanner&) { fx.tap("ตกลง"); }},
    {"CouponTransfer", "CouponTransfer", "coupon_trans_send",
     [] {
         jvar.coupon_id = "CP2010001";
         jvar.get_qr = "6100002";
     },
     [](AppFixture& fx, eng::DesktopScanner&) { fx.tap("ตกลง"); }},
    {"UsesCoupon_several", "UsesCoupon", "coupon_multi_use",
     [] {
         jvar.coupon_multi_select_use = "CP2010001,CP2010002";
         jvar.get_qr = "SP000001";
         jvar.total_coupon = 2;
     },
     [](AppFixture& fx, eng::DesktopScanner&) { fx.tap("ตกลง"); }},
    {"CouponTransfer_several", "CouponTransfer", "coupon_add",
     [] {
         jvar.coupon_multi_select_trans = "CP2010001,CP2010002";
         jvar.get_qr = "6100002";
         jvar.total_coupon = 2;
     },
     [](AppFixture& fx, eng::DesktopScanner&) { fx.tap("ตกลง"); }},
    {"GiftVoucher", "GiftVoucher", "a_vouchers", [] {},
     [](AppFixture& fx, eng::DesktopScanner& scanner) {
         if (touchNamed(fx, "tile:giftvoucher")) scanner.answer("GV100005");
     }},
    {"StampTransfer_customer_code", "StampTransfer", "market_transfer_get_data",
     [] {
         myapp.MemberInfo.id = "6100009";
         jvar.market_get_qr = "6100002";
         jvar.market_get_stamp_id = "13";
     },
     [](AppFixture& fx, eng::DesktopScanner&) {
         setText(fx, "จำนวนแสตมป์", "5");
         setText(fx, "ใส่หมายเลขยืนยัน", "7");
         fx.tap("ตกลง");
     }},
    {"StampTransfer_deduction_qr", "StampTransfer", "market_transfer",
     [] {
         myapp.MemberInfo.id = "6100009";
         jvar.market_get_qr = "12/6100009/6100001/5/C2MCreate";
     },
     [](AppFixture& fx, eng::DesktopScanner&) {
         setText(fx, "ใส่หมายเลขยืนยัน", "7");
         fx.tap("ตกลง");
     }},
    {"change_pwd", "change_pwd", "account", [] { jvar.account_menu = 2; },
     [](AppFixture& fx, eng::DesktopScanner&) {
         setText(fx, dict("password"), "velora123");
         setText(fx, dict("newpassword"), "n3w-Secret");
         setText(fx, dict("re-newpassword"), "n3w-Secret");
         fx.tap("เปลี่ยนรหัส");
     }},
};

class ActionReplyFuzz : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ActionReplyFuzz, PageTakesAnyReplyToItsAction) {
    const Action& action = kActions[GetParam()];
    ReplySource source(action.name);
    const Budget budget;
    AppFixture fx;
    eng::DesktopScanner scanner;
    fx.runtime.scanner = &scanner;
    setConfirmationSourceForTesting([] { return 7; });
    fx.launch();
    auto arranger = std::make_unique<Arranger>(*fx.app);
    fx.stage.root().insert(arranger->create("A_Stamp"));
    fx.advance(300);
    long sent = 0;
    while (source.nextRound(budget, kSuiteRounds)) {
        fx.console.clear();  // a long run keeps no old dumps
        myapp.MemberInfo.id = "6100001";
        jvar = Jvar{};
        action.handOver();
        arranger->gotoPage(action.page);
        fx.advance(300);
        answerEverything(fx, source);  // what the page asks for first
        dismissAlerts(fx);
        const std::size_t before = fx.sent(action.service);
        action.act(fx, scanner);
        fx.advance(1);
        if (fx.sent(action.service) > before) ++sent;
        answerEverything(fx, source);
        dismissAlerts(fx);
        fx.advance(300);
        ASSERT_TRUE(arranger->currentPageId()) << "round " << source.round();
    }
    // Rounds whose first replies took the page away (the offline scene) send nothing.
    EXPECT_GE(sent, source.round() / 2) << "the member's moves seldom sent " << action.service;
    setConfirmationSourceForTesting({});
    arranger->destroyAll();
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionReplyFuzz, ::testing::Range<std::size_t>(0, std::size(kActions)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(kActions[info.param].name);
                         });

}  // namespace
}  // namespace velora::fuzz
