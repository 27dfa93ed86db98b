// The password-recovery scene: the number refused when empty and otherwise sent as typed,
// once however quickly the button is tapped again, the reply rows and their alerts, the
// keyboard, the way back and a fresh scene on every visit.
#include <algorithm>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "class/myapp.h"
#include "lib/lib_language.h"

namespace velora {
namespace {

using nlohmann::json;
using testing::AppFixture;

const char* const kPhone = "หมายเลขโทรศัพท์";  // the field's placeholder
const char* const kSend = "ขอรหัสผ่านใหม่";
const char* const kSentTitle = "ระบบได้ส่งรหัสผ่านใหม่ให้ท่านทาง SMS แล้ว";
const char* const kFailTitle = "ทำรายการไม่สำเร็จ";

// From the login scene's link, the change of 300 ms over.
void openRecovery(AppFixture& f) {
    f.launchToLogin();
    ASSERT_TRUE(f.tap("ลืมรหัสผ่าน?"));
    f.advance(301);
    ASSERT_EQ(f.scene(), "forgot_password");
    ASSERT_TRUE(f.field(kPhone));
}

// Types the number, puts the keyboard away and taps the button.
void askFor(AppFixture& f, const std::string& number) {
    ASSERT_TRUE(f.typeInto(kPhone, number));
    f.native.setKeyboardFocus(nullptr);
    f.advance(300);
    ASSERT_TRUE(f.tap(kSend));
}

// The canvas box of the first visible text showing `text`.
std::optional<eng::Rect> boxOf(const AppFixture& f, const std::string& text) {
    std::optional<eng::Rect> box;
    f.stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (!box && v.node->kind() == eng::NodeKind::Text &&
            static_cast<const eng::Text*>(v.node)->text() == text)
            box = v.bounds;
    });
    return box;
}

TEST(ForgotPassword, AnEmptyNumberIsRefusedAndNothingIsSent) {
    AppFixture f;
    openRecovery(f);
    ASSERT_TRUE(f.tap(kSend));
    ASSERT_TRUE(f.alert());
    EXPECT_EQ(f.alert()->title, "กรุณาใส่เบอร์โทรศัพท์");
    EXPECT_EQ(f.alert()->message, "กรุณาใส่เบอร์โทรศัพท์ให้ถูกต้อง");
    EXPECT_EQ(f.alert()->buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(f.sent("SendSMS"), 0u);
    ASSERT_TRUE(f.pressAlert("OK"));
    EXPECT_EQ(f.scene(), "forgot_password");
}

TEST(ForgotPassword, TheNumberIsSentAsTypedOnceHoweverQuicklyTheButtonIsTappedAgain) {
    AppFixture f;
    openRecovery(f);
    askFor(f, "5");             // a single digit is not checked further
    ASSERT_TRUE(f.tap(kSend));  // a second tap while the first is on its way
    ASSERT_EQ(f.sent("SendSMS"), 1u);
    const auto* request = f.pending("SendSMS");
    ASSERT_TRUE(request);
    using Form = std::vector<std::pair<std::string, std::string>>;
    Form form = request->form();
    std::sort(form.begin(), form.end());
    EXPECT_EQ(form, (Form{{"idcard", ""}, {"phone", "5"}, {"service", "SendSMS"}}));

    // Once answered, the member may ask again.
    ASSERT_TRUE(f.reply("SendSMS", {{"status", "success"}}));
    ASSERT_TRUE(f.pressAlert("ตกลง"));
    ASSERT_TRUE(f.tap(kSend));
    EXPECT_EQ(f.sent("SendSMS"), 2u);
}

// The network failure and an unreadable reply have tests of their own below.
TEST(ForgotPassword, OnlyAFailCountsAsFailure) {
    struct Case {
        const char* name;
        std::function<bool(AppFixture&)> answer;
        bool failed;
    };
    const Case cases[] = {
        {"fail",
         [](AppFixture& f) {
             return f.reply("SendSMS", {{"status", "fail"}});
         },
         true},
        {"success",
         [](AppFixture& f) {
             return f.reply("SendSMS", {{"status", "success"}});
         },
         false},
        {"record without status", [](AppFixture& f) { return f.reply("SendSMS", json::object()); }, false},
        {"another status",
         [](AppFixture& f) {
             return f.reply("SendSMS", {{"status", "sent"}});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        openRecovery(f);
        askFor(f, "0898765432");
        ASSERT_TRUE(c.answer(f));
        ASSERT_TRUE(f.alert());
        if (c.failed) {
            EXPECT_EQ(f.alert()->title, kFailTitle);
            EXPECT_EQ(f.alert()->message, dict("forgot_password_message_body_fail"));
            EXPECT_EQ(f.alert()->buttons, std::vector<std::string>{"OK"});
        } else {
            EXPECT_EQ(f.alert()->title, kSentTitle);
            EXPECT_EQ(f.alert()->buttons, (std::vector<std::string>{"ตกลง", "เข้าสู่ระบบ"}));
        }
    }
}

TEST(ForgotPassword, AReplyThatCannotBeReadShowsTheCallLayersAlertBeneathTheSuccessAlert) {
    AppFixture f;
    openRecovery(f);
    askFor(f, "0898765432");
    ASSERT_TRUE(f.replyText("SendSMS", "not json"));
    auto alerts = f.native.alerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, "รับข้อมูลผิดพลาด");
    EXPECT_EQ(alerts[1].title, kSentTitle);
}

// A request that got no reply says nothing about the number: the offline scene alone, not
// "number not registered" over it.
TEST(ForgotPassword, ANetworkFailureIsTheOfflineSceneAlone) {
    AppFixture f;
    openRecovery(f);
    askFor(f, "0898765432");
    ASSERT_TRUE(f.failNetwork("SendSMS"));
    EXPECT_FALSE(f.alert());
    f.advance(801);
    EXPECT_EQ(f.scene(), "offline");
    EXPECT_FALSE(f.alert());
    EXPECT_TRUE(f.native.alerts().empty()) << f.native.alerts().front().title;
}

TEST(ForgotPassword, SuccessAlertFirstButtonKeepsTheNumberAndTheSecondOpensTheLogin) {
    AppFixture f;
    openRecovery(f);
    askFor(f, "0898765432");
    ASSERT_TRUE(f.reply("SendSMS", {{"status", "success"}}));
    ASSERT_TRUE(f.pressAlert("ตกลง"));
    f.advance(1000);
    EXPECT_EQ(f.scene(), "forgot_password");
    ASSERT_TRUE(f.field(kPhone));
    EXPECT_EQ(f.field(kPhone)->text(), "0898765432");

    ASSERT_TRUE(f.tap(kSend));
    ASSERT_TRUE(f.reply("SendSMS", json::object()));
    ASSERT_TRUE(f.pressAlert("เข้าสู่ระบบ"));
    f.advance(1);  // no transition effect
    EXPECT_EQ(f.scene(), "sclogin");
    EXPECT_FALSE(f.scenes.exists("forgot_password"));
}

TEST(ForgotPassword, TheFieldAndTheButtonStayAboveTheKeyboardAndATapAroundThemPutsItAway) {
    struct Spot {
        const char* name;
        double x, y;
    };
    const Spot spots[] = {{"background", 30, 60}, {"picture", 205, 100}, {"panel", 160, 212}};
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.name);
        AppFixture f;
        openRecovery(f);
        ASSERT_TRUE(f.tap(kPhone));
        ASSERT_TRUE(f.native.keyboardVisible());
        f.advance(400);
        const double keyboardTop = 580 - f.native.keyboardHeight();
        auto button = boxOf(f, kSend);
        ASSERT_TRUE(button);
        EXPECT_LE(button->y + button->height, keyboardTop);
        eng::TextField* field = f.field(kPhone);
        EXPECT_LE(field->contentBounds().y + field->contentBounds().height, keyboardTop);
        f.tapAt(s.x, s.y);
        EXPECT_FALSE(f.native.keyboardVisible());
        EXPECT_EQ(f.scene(), "forgot_password");
    }

    // With the keyboard up, the button takes the tap and sends what was typed.
    AppFixture f;
    openRecovery(f);
    ASSERT_TRUE(f.typeInto(kPhone, "0812345678"));
    f.advance(400);
    ASSERT_TRUE(f.tap(kSend));
    ASSERT_TRUE(f.pending("SendSMS"));
    EXPECT_EQ(f.pending("SendSMS")->field("phone"), "0812345678");
    EXPECT_FALSE(f.native.keyboardVisible());
}

TEST(ForgotPassword, BackSlidesRightToTheLoginAndTheNextVisitStartsAfresh) {
    AppFixture f;
    f.launchToLogin();
    myapp.member_regis.phone = "0800000000";  // left by a registration
    ASSERT_TRUE(f.tap("ลืมรหัสผ่าน?"));
    f.advance(301);
    EXPECT_FALSE(myapp.member_regis.phone);  // loading the scene empties the record

    askFor(f, "0898765432");  // the reply comes only after the member has left
    ASSERT_TRUE(f.tap("ย้อนกลับ"));
    EXPECT_EQ(f.scene(), "sclogin");
    f.advance(200);
    EXPECT_GT(f.sceneView("forgot_password")->x(), 0);  // on its way out to the right
    f.advance(201);
    EXPECT_FALSE(f.scenes.exists("forgot_password"));
    ASSERT_TRUE(f.reply("SendSMS", {{"status", "success"}}));
    EXPECT_FALSE(f.alert());  // nothing of the old visit answers

    f.reply("GetImageUrl", {{"status", "fail"}});  // the login scene's new "intro" list
    f.advance(1);
    ASSERT_TRUE(f.tap("ลืมรหัสผ่าน?"));
    f.advance(301);
    ASSERT_TRUE(f.field(kPhone));
    EXPECT_EQ(f.field(kPhone)->text(), "");
    askFor(f, "0812345678");  // not held back by the request of the earlier visit
    EXPECT_EQ(f.sent("SendSMS"), 2u);
}

TEST(ForgotPassword, LeavingAlsoEndsARegistrationSceneLeftBehind) {
    AppFixture f;
    f.launchToLogin();
    // A registration scene that stays when hidden, as one left half-way might.
    f.scenes.registerScene("register", [] { return std::make_unique<eng::CallbackScene>(nullptr); });
    f.scenes.gotoScene("register");
    f.advance(1);
    f.scenes.gotoScene("forgot_password");
    f.advance(1);
    ASSERT_TRUE(f.scenes.exists("register"));
    ASSERT_TRUE(f.tap("ย้อนกลับ"));
    f.advance(401);
    EXPECT_EQ(f.scene(), "sclogin");
    EXPECT_FALSE(f.scenes.exists("register"));
    EXPECT_FALSE(f.scenes.exists("forgot_password"));
}

}  // namespace
}  // namespace velora
