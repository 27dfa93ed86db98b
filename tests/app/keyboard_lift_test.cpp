// Every form that lifts over the on-screen keyboard, checked against the keyboard the
// native layer draws: once a low field has the focus and the lift has run, the field and
// the button that sends the form lie above the keyboard, where a finger can reach them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
        if (page == "account") jvar.account_menu = 2;  // the password view
        arranger->gotoPage(page);
        fx.advance(300);
    }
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

struct PageForm {
    const char* name;
    std::function<void(Member&)> open;  // the member's road to the form
    const char* field;                  // the lowest field
    const char* button;                 // what sends the form
};

// Every page with a keyboard lift, at each of its lifting stages.
std::vector<PageForm> liftedPageForms() {
    return {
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
             jvar.market_get_qr = "6100002";
             m.go("market_transfer_get_data");
         },
         "จำนวนแสตมป์", "ตกลง"},
        {"password change", [](Member& m) { m.go("account"); }, "ยืนยันรหัสผ่านใหม่", "เปลี่ยนรหัส"},
        {"card form", [](Member& m) { m.go("memory_card_add"); }, " รายละเอียดของการ์ด", "OK"},
    };
}

// Whether the field with `placeholder` and the control `button` lie between the top of
// the screen and the keyboard.
void expectAboveTheKeyboard(AppFixture& fx, const char* placeholder, const char* button) {
    ASSERT_TRUE(fx.native.keyboardVisible());
    const double keyboardTop = fx.stage.canvasHeight() - fx.native.keyboardHeight();
    ASSERT_TRUE(fx.field(placeholder)) << placeholder;
    const eng::Rect field = fx.field(placeholder)->contentBounds();
    EXPECT_LE(field.bottom(), keyboardTop) << "the field being typed into";
    EXPECT_GE(field.y, 0) << "the field being typed into";
    auto box = buttonBox(fx.stage, button);
    ASSERT_TRUE(box) << button;
    EXPECT_LE(box->bottom(), keyboardTop) << "the button";
    EXPECT_GE(box->y, 0) << "the button";
}

TEST(KeyboardLift, EveryLiftedFormShowsItsFieldAndItsButtonAboveTheKeyboard) {
    setConfirmationSourceForTesting([] { return 7; });
    for (const PageForm& form : liftedPageForms()) {
        SCOPED_TRACE(form.name);
        Member m;
        form.open(m);
        if (::testing::Test::HasFatalFailure()) break;
        ASSERT_TRUE(m.fx.typeInto(form.field, "1"));
        m.fx.advance(400);
        expectAboveTheKeyboard(m.fx, form.field, form.button);
    }

    // The login scene, whose whole form sits at the bottom of the screen.
    AppFixture fx;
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

// The field with `placeholder` anywhere in `group`, on the screen or not yet (a scene at
// the start of its slide lies beyond the screen's edge).
eng::TextField* fieldIn(const eng::Group& group, const std::string& placeholder) {
    for (const auto& child : group.children()) {
        if (auto* field = dynamic_cast<eng::TextField*>(child.get());
            field && field->placeholder() == placeholder)
            return field;
        if (auto* inner = dynamic_cast<const eng::Group*>(child.get()))
            if (auto* found = fieldIn(*inner, placeholder)) return found;
    }
    return nullptr;
}

// A field touched while its screen slides in (0, 300 and 1000 ms into the slide) ends
// above the keyboard with its button once the slide is over: the lift and the slide move
// different groups, and the lift measures the form where it rests.
TEST(KeyboardLift, AFieldTouchedWhileItsScreenSlidesInEndsAboveTheKeyboard) {
    setConfirmationSourceForTesting([] { return 7; });
    const eng::Millis moments[] = {0, 300, 1000};
    struct SceneForm {
        const char* name;
        const char* scene;
        // The road to the scene, up to the moment its slide in begins; it answers what the
        // scene asks on its way in.
        std::function<void(AppFixture&)> open;
        const char* field;
        const char* button;
    };
    auto firstStart = [](AppFixture& f) {
        f.launchToTitle();
        f.advance(1000 + 1300);  // the title's wait: the 1.3 s slide begins
        ASSERT_TRUE(f.reply("GetImageUrl", json::array()));
    };
    const SceneForm scenes[] = {
        {"login, first start", "sclogin", firstStart, "ชื่อผู้ใช้", "btn_login"},
        {"login, first start, password", "sclogin", firstStart, "รหัสผ่าน", "btn_login"},
        {"login, back from recovery", "sclogin",
         [](AppFixture& f) {
             f.launchToLogin();
             ASSERT_TRUE(f.tap("ลืมรหัสผ่าน?"));
             f.advance(301);
             ASSERT_TRUE(f.tap("ย้อนกลับ"));
             ASSERT_TRUE(f.reply("GetImageUrl", json::array()));
         },
         "รหัสผ่าน", "btn_login"},
        {"password recovery", "forgot_password",
         [](AppFixture& f) {
             f.launchToLogin();
             ASSERT_TRUE(f.tap("ลืมรหัสผ่าน?"));
         },
         "หมายเลขโทรศัพท์", "ขอรหัสผ่านใหม่"},
        {"registration", "register",
         [](AppFixture& f) {
             f.launchToLogin();
             ASSERT_TRUE(f.tap("สมัครสมาชิก"));
         },
         "หมายเลขโทรศัพท์", "สมัครสมาชิก"},
        {"sign-up form", "register_signup",
         [](AppFixture& f) {
             f.launchToLogin();
             ASSERT_TRUE(f.tap("สมัครสมาชิก"));
             f.advance(1);
             ASSERT_TRUE(f.typeInto("หมายเลขโทรศัพท์", "0891234567"));
             f.advance(400);
             ASSERT_TRUE(f.tap("สมัครสมาชิก"));
             ASSERT_TRUE(f.reply("check_old_member", {{"status", "fail"}, {"Message", "new user"}}));
         },
         "ยืนยันรหัสผ่าน", "สมัครสมาชิก"},
    };
    for (const SceneForm& form : scenes)
        for (eng::Millis into : moments) {
            SCOPED_TRACE(std::string(form.name) + ", " + std::to_string(into) + " ms into the slide");
            AppFixture fx;
            form.open(fx);
            if (::testing::Test::HasFatalFailure()) return;
            fx.advance(into);
            ASSERT_EQ(fx.scenes.currentName(), form.scene);
            eng::TextField* field = fieldIn(*fx.sceneView(form.scene), form.field);
            ASSERT_TRUE(field);
            fx.native.setKeyboardFocus(field);
            ASSERT_TRUE(fx.native.typeText("1"));
            fx.advance(1300 + 400);  // the longest slide and the lift are over
            expectAboveTheKeyboard(fx, form.field, form.button);
            EXPECT_DOUBLE_EQ(fx.sceneView(form.scene)->x(), 0) << "the scene came to rest";
        }

    // A page touched while the content layer slides back from the side menu.
    for (const PageForm& form : liftedPageForms())
        for (eng::Millis into : moments) {
            SCOPED_TRACE(std::string(form.name) + ", " + std::to_string(into) + " ms into the menu's slide");
            Member m;
            form.open(m);
            if (::testing::Test::HasFatalFailure()) return;
            auto menu = buttonBox(m.fx.stage, "menuButton");
            ASSERT_TRUE(menu);
            m.fx.tapAt(menu->centerX(), menu->centerY());
            m.fx.advance(300);
            ASSERT_GT(m.arranger->contentLayer()->x(), 0) << "the side menu is open";
            menu = buttonBox(m.fx.stage, "menuButton");
            m.fx.tapAt(menu->centerX(), menu->centerY());
            m.fx.advance(into);
            ASSERT_TRUE(m.fx.typeInto(form.field, "1"));
            m.fx.advance(300 + 400);
            expectAboveTheKeyboard(m.fx, form.field, form.button);
        }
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
