// Every form that lifts over the on-screen keyboard, checked against the keyboard the
// native layer draws: once a low field has the focus and the lift has run, the field and
// the button that sends the form lie above the keyboard, where a finger can reach them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app_fixture.h"
#include "class/arranger.h"
#include "class/myapp.h"
#include "engine/back_key.h"
#include "engine/scanner.h"
#include "engine/widget.h"
#include "lib/confirmation_number.h"
#include "lib/jvar.h"

namespace velora::testing {
namespace {

using nlohmann::json;

// Canned answer for GetStampSum. The stamp id "12" is the one the forms below put into jvar, and
// the name is the text the deduction QR page is tapped by, so changing either here breaks those
// steps.
const json kBalances = json::array({
    {{"id", 12}, {"StampID", "12"}, {"StampName", "แสตมป์เวโลรา"}, {"Remain", 150}},
});

// The app, logged in as a member, with a page manager on the stage (as the main scene has).
struct Member {
    // Members are destroyed in reverse order, so the arranger goes before the fixture it was built
    // on. The destructor body runs earlier still and takes the pages down while the stage and
    // runtime are whole.
    AppFixture fx;
    eng::DesktopScanner scanner;
    std::unique_ptr<Arranger> arranger;

    Member() {
        // Must come before launch, so that the app starts with a scanner the test can answer.
        fx.runtime.scanner = &scanner;
        fx.launch();
        myapp.MemberInfo.id = "6100001";
        myapp.StampID.reset();
        // jvar is global and outlives a Member. Without this reset a form would open with the
        // values of the form before it: the last merchant case, for one, needs market_get_stamp_id
        // back at its default after the case above it set "12".
        jvar = Jvar{};
        arranger = std::make_unique<Arranger>(*fx.app);
        fx.stage.root().insert(arranger->create("A_Stamp"));
        fx.advance(300);
    }
    ~Member() { arranger->destroyAll(); }

    void go(const std::string& page) {
        arranger->gotoPage(page);
        fx.advance(300);
    }
    // Fills the promotion before the page opens, since the page is built from jvar. Type and
    // exchange pick the form that appears: a fixed deduction with exchange "1" asks for the
    // confirmation number in the app, while "0" asks for a staff scan and then the purchase
    // amount.
    void stampUse(const char* type, const char* exchange) {
        jvar.promotion_id = "102";
        jvar.promotion_name = "โปรโมชั่น";
        jvar.promotion_detail = "รายละเอียด";
        jvar.promotion_StampID = "12";
        jvar.promotion_disstamp = "10";
        jvar.promotion_discount = "5";
        jvar.promotion_DiscountStampType = type;
        jvar.promotion_Exchange = exchange;
        jvar.promotion_Cash = "1";
        jvar.promotion_CashFix = "0";
        jvar.promotion_DiscountByShopEvery = "100";
        go("stampchange_by");
    }
    // The tap has to come first, because the scanner can only answer a scan that is waiting. A
    // failed ASSERT here leaves just this helper, so callers look at HasFatalFailure afterwards.
    void scanStaff(const char* code) {
        ASSERT_TRUE(fx.tap("Scan QR-CODE"));
        ASSERT_TRUE(scanner.answer(code));
        fx.advance(1);
    }
};

// The canvas box of the button showing `label`, or of the node named so.
std::optional<eng::Rect> buttonBox(const eng::Stage& stage, const std::string& label) {
    // Stays empty when nothing visible matches, which callers assert on. When several nodes match,
    // the one visited last wins.
    std::optional<eng::Rect> box;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.node->name() == label) box = v.node->contentBounds();
        if (v.node->kind() != eng::NodeKind::Text || static_cast<const eng::Text*>(v.node)->text() != label)
            return;
        // Climbs from the text to its nearest Button ancestor, so the whole button is measured and
        // not just its label. The same words outside a button, in a heading for instance, find no
        // ancestor and change nothing.
        for (const eng::Node* n = v.node; n; n = n->parent())
            if (dynamic_cast<const eng::Button*>(n)) {
                box = n->contentBounds();
                return;
            }
    });
    return box;
}

TEST(KeyboardLift, EveryLiftedFormShowsItsFieldAndItsButtonAboveTheKeyboard) {
    // Fixes the number the confirmation forms ask for. The source is set outside Member, so it
    // holds for every form in the loop and is replaced by an empty function at the end.
    setConfirmationSourceForTesting([] { return 7; });
    struct Form {
        const char* name;
        // Returns void because the roads use ASSERT macros, which need a plain return.
        std::function<void(Member&)> open;  // the member's road to the form
        const char* field;                  // the lowest field
        const char* button;                 // what sends the form
    };
    const Form forms[] = {
        {"transfer amount",
         [](Member& m) {
             jvar.get_qr_stamp = "6100002";
             jvar.transfer_select_stamp = "12";
             m.go("stampchange_transfer_accept");
         },
         "ใส่หมายเลขยืนยัน", "ตกลง"},
        {"stamp-deduction QR amount",
         [](Member& m) {
             m.go("create_qr_cut_stamp");
             ASSERT_TRUE(m.fx.reply("GetStampSum", kBalances));
             // The stamp can be tapped only once the balances reply has put its name on the page.
             // Choosing it starts the scan by itself, so no scan button is tapped here.
             ASSERT_TRUE(m.fx.tap("แสตมป์เวโลรา"));
             ASSERT_TRUE(m.scanner.answer("6100003"));
             m.fx.advance(1);
         },
         "ใส่หมายเลขยืนยัน", "ตกลง"},
        {"stamp use in the app",
         [](Member& m) {
             m.stampUse("หักแสตมป์คงที่", "1");
             ASSERT_TRUE(m.fx.reply("GetStampSum", kBalances));
         },
         "กรอกหมายเลขยืนยัน", "แลกซื้อ"},
        {"stamp use at the counter",
         [](Member& m) {
             m.stampUse("หักแสตมป์คงที่", "0");
             ASSERT_TRUE(m.fx.reply("GetStampSum", kBalances));
             m.scanStaff("ST000001");
         },
         "ยอดซื้อสินค้า", "แลกซื้อ"},
        {"percent discount",
         [](Member& m) {
             // With no deduction type the form goes straight to the staff scan, without a balances
             // reply to wait for.
             m.stampUse("", "0");
             m.scanStaff("ST000001");
         },
         "ยอดซื้อสินค้า", "แลกซื้อ"},
        {"full step",
         [](Member& m) {
             m.stampUse("หักทุกยอดซื้อครบ", "0");
             m.scanStaff("ST000001");
         },
         "ยอดซื้อสินค้า", "แลกซื้อ"},
        {"stamps by amount",
         [](Member& m) {
             m.stampUse("แปรผันตามจำนวนเท่าของยอดซื้อ", "0");
             ASSERT_TRUE(m.fx.reply("GetStampSum", kBalances));
             m.scanStaff("ST000001");
         },
         "ระบุยอดซื้อ", "แลกซื้อ"},
        {"merchant stamp-deduction QR",
         [](Member& m) {
             jvar.market_get_qr = "12/6100003/6100001/5/C2MCreate";
             m.go("market_transfer");
         },
         "ใส่หมายเลขยืนยัน", "ตกลง"},
        {"merchant amount entry",
         [](Member& m) {
             jvar.market_get_qr = "6100002";
             jvar.market_get_stamp_id = "12";
             m.go("market_transfer_get_data");
         },
         "ใส่หมายเลขยืนยัน", "ตกลง"},
        {"merchant amount entry, amount field",
         [](Member& m) {
             // Same page as the case above but without a stamp id, to measure the amount field
             // instead of the confirmation field.
             jvar.market_get_qr = "6100002";
             m.go("market_transfer_get_data");
         },
         "จำนวนแสตมป์", "ตกลง"},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        Member m;
        form.open(m);
        // An ASSERT that fails inside open returns from the lambda alone, so the loop has to ask
        // whether the form was really reached.
        if (::testing::Test::HasFatalFailure()) break;
        ASSERT_TRUE(m.fx.typeInto(form.field, "1"));
        // Gives the lift time to finish; measured earlier, the form would still be on its way up.
        m.fx.advance(400);
        // Canvas y grows downward, so the keyboard starts at canvas height minus its own height:
        // 200 high on a canvas of 580 would start at 380, and a box is clear of it when its bottom
        // is at most 380.
        const double keyboardTop = m.fx.stage.canvasHeight() - m.fx.native.keyboardHeight();
        ASSERT_TRUE(m.fx.native.keyboardVisible());
        const eng::Rect field = m.fx.field(form.field)->contentBounds();
        EXPECT_LE(field.bottom(), keyboardTop) << "the field being typed into";
        auto button = buttonBox(m.fx.stage, form.button);
        ASSERT_TRUE(button);
        EXPECT_LE(button->bottom(), keyboardTop) << "the button";
        // The lift must not overshoot either and push the button off the top.
        EXPECT_GE(button->y, 0);
    }

    // The login scene, whose whole form sits at the bottom of the screen.
    AppFixture fx;
    // No Member here, as this scene comes before login. Its button is found by node name, not by
    // label.
    fx.launchToLogin();
    ASSERT_TRUE(fx.typeInto("รหัสผ่าน", "x"));
    fx.advance(400);
    const double keyboardTop = fx.stage.canvasHeight() - fx.native.keyboardHeight();
    EXPECT_LE(fx.field("รหัสผ่าน")->contentBounds().bottom(), keyboardTop);
    auto login = buttonBox(fx.stage, "btn_login");
    ASSERT_TRUE(login);
    EXPECT_LE(login->bottom(), keyboardTop);
    setConfirmationSourceForTesting({});
}

TEST(KeyboardLift, ReturnAndTheBackKeyPutTheKeypadAwaySoTheButtonTakesTheTap) {
    setConfirmationSourceForTesting([] { return 7; });
    struct Form {
        const char* name;
        std::function<void(Member&)> open;
        const char* field;
        // For the transfer this is "7", the number fixed above, so the confirmation matches and
        // the form can be sent.
        const char* typed;
        const char* button;
        const char* service;  // what the button sends
    };
    const Form forms[] = {
        {"stamp use at the counter",
         [](Member& m) {
             m.stampUse("หักแสตมป์คงที่", "0");
             ASSERT_TRUE(m.fx.reply("GetStampSum", kBalances));
             m.scanStaff("ST000001");
         },
         "ยอดซื้อสินค้า", "300", "แลกซื้อ", "UsesStamp"},
        {"transfer amount",
         [](Member& m) {
             jvar.get_qr_stamp = "6100002";
             jvar.transfer_select_stamp = "12";
             m.go("stampchange_transfer_accept");
         },
         "ใส่หมายเลขยืนยัน", "7", "ตกลง", "StampTransfer"},
    };
    // Two ways to dismiss the keyboard: return goes through the native field, back through the
    // runtime. Both must report that they handled the key.
    const std::pair<const char*, std::function<void(Member&)>> keys[] = {
        {"return", [](Member& m) { EXPECT_TRUE(m.fx.native.submit()); }},
        {"back", [](Member& m) { EXPECT_TRUE(eng::pressBackKey(m.fx.runtime)); }},
    };
    // Two forms times two keys, each pair on a fresh Member so that the request count starts from
    // nothing.
    for (const Form& form : forms)
        for (const auto& [key, press] : keys) {
            SCOPED_TRACE(std::string(form.name) + ", " + key);
            Member m;
            form.open(m);
            if (::testing::Test::HasFatalFailure()) break;
            ASSERT_TRUE(m.fx.typeInto(form.field, form.typed));
            m.fx.advance(400);
            // Proves the page did lift; otherwise the check for y 0 after the key would pass
            // without anything having moved.
            ASSERT_LT(m.arranger->currentPageGroup()->y(), 0);
            press(m);
            m.fx.advance(400);
            EXPECT_FALSE(m.fx.native.keyboardVisible());
            EXPECT_DOUBLE_EQ(m.arranger->currentPageGroup()->y(), 0);
            EXPECT_FALSE(m.fx.alert()) << "the back key went no further than the keyboard";
            ASSERT_TRUE(m.fx.tap(form.button));
            // Exactly one request: the first tap reaches the button, and dismissing the keyboard
            // sent nothing itself.
            EXPECT_EQ(m.fx.sent(form.service), 1u);
        }

    // With the keyboard down the back key is the app's again: the exit question.
    Member m;
    // Nothing was typed on this Member, so no keyboard is up to take the key.
    EXPECT_TRUE(eng::pressBackKey(m.fx.runtime));
    ASSERT_TRUE(m.fx.alert());
    EXPECT_EQ(m.fx.alert()->title, "ออกจากโปรแกรม");
    setConfirmationSourceForTesting({});
}

}  // namespace
}  // namespace velora::testing
