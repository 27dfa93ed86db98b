// Registration: the generated idcard, the old-member check and where each answer leads, the
// sign-up form as the check left it, the sign-up request and each of its answers, and the
// keyboard over both forms.
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "class/myapp.h"
#include "lib/random_source.h"
#include "scenes/registration_rules.h"

namespace velora {
namespace {

using nlohmann::json;
using testing::AppFixture;

// Seconds since the epoch of a local time on 23 December 2026.
std::time_t localTime(int hour, int minute, int second) {
    // tm counts years from 1900 and months from 0, so 11 is December. With tm_isdst at -1, mktime
    // works out daylight saving itself, and the local hour comes back as given in whatever time
    // zone the test runs.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 23;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// The empty check is needed because find_first_not_of gives npos for an empty string too.
bool allDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The placeholders of the sign-up form's fields, top to bottom.
const char* const kName = "ชื่อ-นามสกุล";
// The first form's phone field has the same placeholder, so the scene that is showing decides
// which field this text means.
const char* const kPhone = "หมายเลขโทรศัพท์";
const char* const kEmail = "อีเมล";
const char* const kLine = "ไลน์ไอดี";
const char* const kUsername = "ชื่อผู้ใช้";
const char* const kPassword = "รหัสผ่าน";
const char* const kConfirm = "ยืนยันรหัสผ่าน";
// Shown only to a member the check already knows.
const char* const kHeading[] = {"คุณคือสมาชิกใหม่", "กรุณากรอกข้อมูลให้ครบ", "เพื่อรับสิทธิประโยชน์"};

// The idcard and mobile differ from what the tests generate or type, so an expectation tells which
// source a value came from.
const json kOldMember = {{"status", "success"},
                         {"Message", "old user"},
                         {"memberinfo",
                          {{"hname", "นาย"},
                           {"name", "ประเสริฐ มั่นคง"},
                           {"customerid", "C0000011"},
                           {"idcard", "1100100100011"},
                           {"email", "prasert@example.com"},
                           {"mobile", "0811111111"},
                           {"telnumber", "021234567"}}}};
// The status is "fail", yet this answer leads on to the sign-up form: the Message decides.
const json kNewUser = {{"status", "fail"}, {"Message", "new user"}};

// The app from the login scene's "สมัครสมาชิก" on, with a known clock and random source.
struct Registration {
    // Both hooks are global and must be in place before an idcard is generated. With 10:05:30 on
    // 23 December 2026 and a random part of 77, each check sends 231226103077: day, month, year,
    // hour, second, then 77. The checks here are EXPECTs because an ASSERT returns from its
    // function, which a constructor does not allow.
    Registration() {
        registration::setIdcardClockForTesting([] { return localTime(10, 5, 30); });
        setRandomSourceForTesting([](int, int) { return 77; });
        f.launchToLogin();
        EXPECT_TRUE(f.tap("สมัครสมาชิก"));
        f.advance(1);
        EXPECT_EQ(f.scene(), "register");
    }
    // Empty functions bring back the real clock and source. Being in the destructor, this also
    // happens when a failed ASSERT ends a test early, so later tests do not inherit the fixed
    // values.
    ~Registration() {
        registration::setIdcardClockForTesting({});
        setRandomSourceForTesting({});
    }

    // Types the phone number and asks; the check stays pending.
    void check(const std::string& phone = "0891234567") {
        // An ASSERT that fails in a helper leaves only the helper; the calling test runs on, and
        // its own checks have to notice.
        ASSERT_TRUE(f.typeInto("หมายเลขโทรศัพท์", phone));
        f.advance(400);  // the form lifts over the keyboard
        ASSERT_TRUE(f.tap("สมัครสมาชิก"));
        ASSERT_TRUE(f.pending("check_old_member"));
    }
    // ... and on to the sign-up form with `reply`.
    void toSignup(const json& reply, const std::string& phone = "0891234567") {
        check(phone);
        ASSERT_TRUE(f.reply("check_old_member", reply));
        f.advance(1);
        ASSERT_EQ(f.scene(), "register_signup");
    }
    // Erases what a field holds and types `text`, as a member would.
    void retype(const char* placeholder, const std::string& text) {
        // Typing nothing serves to put the focus on the field, since the backspaces and typeText
        // below name no field. The ASSERT inside the loop also ends it: a backspace that is
        // refused returns from here instead of repeating forever.
        ASSERT_TRUE(f.typeInto(placeholder, ""));
        while (!f.field(placeholder)->text().empty()) ASSERT_TRUE(f.native.deleteBackward());
        // With an empty text the field is simply left erased, which is how fillSignup("", "") gets
        // two empty passwords.
        if (!text.empty()) {
            ASSERT_TRUE(f.native.typeText(text));
        }
    }
    // The confirm field comes last, so the keyboard ends up on it and the form is lifted. The 400
    // ms let that movement finish before a test taps the button.
    void fillSignup(const std::string& password, const std::string& confirm) {
        retype(kUsername, "prasert");
        retype(kPassword, password);
        retype(kConfirm, confirm);
        f.advance(400);
    }

    AppFixture f;
};

TEST(GeneratedIdcard, DigitsOfTheTimeWithoutTheMinuteAndARandomPart) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    // The minute stays unset, as it has no part in the result. Day 05, month 01, year 26, hour 09
    // and second 07 make the ten digits 0501260907, and the random part follows without padding.
    t.tm_hour = 9;
    t.tm_sec = 7;
    struct Case {
        int random;
        const char* idcard;
    };
    for (const Case& c : {Case{1, "05012609071"}, Case{42, "050126090742"}, Case{999, "0501260907999"},
                          Case{1000, "05012609071000"}}) {
        const std::string idcard = registration::idcardAt(t, c.random);
        EXPECT_EQ(idcard, c.idcard);
        // Ten fixed digits and a random part of one to four digits, from 1 to 1000, give 11 to 14.
        EXPECT_GE(idcard.size(), 11u);
        EXPECT_LE(idcard.size(), 14u);
    }
}

TEST(GeneratedIdcard, TheMinuteDoesNotCountAndTheRandomPartComesFromTheAppsSource) {
    std::vector<std::pair<int, int>> asked;
    int next = 5;
    // The hook refers to this test's local variables, so it has to be removed before they go out
    // of scope.
    setRandomSourceForTesting([&](int low, int high) {
        asked.emplace_back(low, high);
        return next;
    });
    std::time_t now = localTime(10, 5, 30);
    registration::setIdcardClockForTesting([&] { return now; });
    const std::string early = registration::generateIdcard();
    // Same hour and second, another minute: the first ten digits have to come out the same.
    now = localTime(10, 59, 30);
    next = 1000;
    const std::string late = registration::generateIdcard();
    next = 123456;  // whatever the source gives stays in 1..1000
    const std::string clamped = registration::generateIdcard();
    // Taken off before the checks, because the loop at the end needs the real clock and source.
    registration::setIdcardClockForTesting({});
    setRandomSourceForTesting({});

    // 23, 12, 26, hour 10, second 30 and the random 5. The minute, 05, does not appear.
    EXPECT_EQ(early, "23122610305");
    EXPECT_EQ(late.substr(0, 10), early.substr(0, 10));
    EXPECT_EQ(late.substr(10), "1000");
    EXPECT_EQ(clamped.substr(10), "1000");
    // Three idcards, three requests to the source, each for 1 to 1000. The clamping of 123456 is
    // therefore a second guard, beside the range asked for.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>(3, {1, 1000})));
    // From the real clock and source: digits only, 11 to 14 of them.
    for (int i = 0; i < 50; ++i) {
        const std::string idcard = registration::generateIdcard();
        EXPECT_TRUE(allDigits(idcard)) << idcard;
        EXPECT_GE(idcard.size(), 11u);
        EXPECT_LE(idcard.size(), 14u);
    }
}

TEST(Registration, CheckSendsOnlyTheGeneratedIdcard) {
    Registration r;
    r.check("");  // an empty number is taken too
    const auto* sent = r.f.pending("check_old_member");
    EXPECT_EQ(sent->field("idcard"), "231226103077");
    // The whole body is compared so that an added field is noticed. The phone number in particular
    // is not sent with the check; it waits in member_regis for the sign-up form.
    EXPECT_EQ(sent->request.body, "idcard=231226103077&service=check_old_member&");
    EXPECT_FALSE(r.f.native.keyboardVisible());
}

TEST(Registration, EachCheckAnswerLeadsWhereItShould) {
    struct Case {
        const char* name;
        json reply;
        const char* scene;       // after the answer
        const char* alertTitle;  // "" for none
    };
    const std::vector<std::string> loginChoice = {"OK", "เข้าสู่ระบบ"};
    // Messages are compared exactly: "New User" is not "new user" and leaves the member on the
    // first form without an alert. A reply of an unexpected shape, a list or a Message that is no
    // text, ends the same way.
    const std::vector<Case> cases = {
        {"old member", kOldMember, "register_signup", ""},
        {"new user", kNewUser, "register_signup", ""},
        {"user pending", {{"status", "fail"}, {"Message", "user pending"}}, "register", "โปรดติดต่อประชาสัมพันธ์"},
        {"user complete", {{"status", "fail"}, {"Message", "user complete"}}, "register", "รหัสสมาชิกซ้ำ"},
        {"plain fail", {{"status", "fail"}}, "register", ""},
        {"other message", {{"status", "fail"}, {"Message", "New User"}}, "register", ""},
        {"Message not a text", {{"Message", json::array({"new user"})}}, "register", ""},
        {"a list", json::array(), "register", ""},
        {"undecodable", nullptr, "register", "รับข้อมูลผิดพลาด"},
        {"network failure", nullptr, "offline", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh app for each case, so that neither an alert nor a scene from the last answer
        // remains.
        Registration r;
        r.check();
        const std::string name = c.name;
        // These two answers cannot be written as a json reply, so they are picked by the case's
        // name. Renaming either case means changing it here too.
        if (name == "undecodable")
            ASSERT_TRUE(r.f.replyText("check_old_member", "<html>502</html>", 502));
        else if (name == "network failure")
            ASSERT_TRUE(r.f.failNetwork("check_old_member"));
        else
            ASSERT_TRUE(r.f.reply("check_old_member", c.reply));
        r.f.advance(1000);
        EXPECT_EQ(r.f.scene(), c.scene);
        const bool signup = std::string(c.scene) == "register_signup";
        // The status is filled in only when the answer leads on to the sign-up form.
        EXPECT_EQ(myapp.member_regis.status.has_value(), signup);
        // Tests the first character, so an empty title means that no alert may show.
        if (*c.alertTitle) {
            ASSERT_TRUE(r.f.alert());
            EXPECT_EQ(r.f.alert()->title, c.alertTitle);
            // The undecodable alert does not offer the way to the login scene, so its buttons are
            // not compared with loginChoice.
            if (std::string(c.alertTitle) != "รับข้อมูลผิดพลาด") {
                EXPECT_EQ(r.f.alert()->buttons, loginChoice);
            }
        } else {
            EXPECT_FALSE(r.f.alert());
        }
    }
}

TEST(Registration, PendingAndCompleteOfferTheLoginScene) {
    struct Case {
        const char* message;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"user pending", "โปรดติดต่อประชาสัมพันธ์", "รหัสสมาชิกนี้มีการเปิดใช้งานแล้ว ท่านสามารถเข้าใช้งานได้จากปุ่ม เข้าสู่ระบบ "},
        {"user complete", "รหัสสมาชิกซ้ำ", "กรุณากรอกรหัสใหม่ หรือให้แน่ใจว่าสมัครแล้ว กรุณาไปที่หน้า ลืมรหัสผ่าน"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Registration r;
        r.check();
        ASSERT_TRUE(r.f.reply("check_old_member", {{"status", "fail"}, {"Message", c.message}}));
        ASSERT_TRUE(r.f.alert());
        EXPECT_EQ(r.f.alert()->message, c.text);
        ASSERT_TRUE(r.f.pressAlert("OK"));  // only closes it
        r.f.advance(1);
        EXPECT_FALSE(r.f.alert());
        EXPECT_EQ(r.f.scene(), "register");

        // The same form asks a second time, which shows that closing the alert leaves it usable.
        // The number is typed again, but the request carries only the idcard, so what the field
        // then holds does not matter.
        r.check();
        ASSERT_TRUE(r.f.reply("check_old_member", {{"status", "fail"}, {"Message", c.message}}));
        ASSERT_TRUE(r.f.pressAlert("เข้าสู่ระบบ"));
        r.f.advance(1);
        EXPECT_EQ(r.f.scene(), "sclogin");
    }
}

TEST(Registration, TheCheckFillsMemberRegis) {
    {
        SCOPED_TRACE("old member");
        Registration r;
        // Typed to differ from the record's mobile, 0811111111, so that phone and mobile cannot be
        // mixed up unnoticed.
        r.toSignup(kOldMember, "0899999999");
        const MemberRegis& m = myapp.member_regis;
        // For an old member the status field holds the reply's status; for a new user, below, it
        // holds the reply's Message.
        EXPECT_EQ(m.status, "success");
        EXPECT_EQ(m.name, "ประเสริฐ มั่นคง");
        EXPECT_EQ(m.hname, "นาย");
        EXPECT_EQ(m.customerid, "C0000011");
        EXPECT_EQ(m.idcard, "1100100100011");  // the record's own, not the one sent
        EXPECT_EQ(m.email, "prasert@example.com");
        EXPECT_EQ(m.mobile, "0811111111");
        EXPECT_EQ(m.telnumber, "021234567");
        EXPECT_EQ(m.phone, "0899999999");
        EXPECT_EQ(m.line, "");
    }
    {
        SCOPED_TRACE("new user");
        Registration r;
        r.toSignup(kNewUser, "0899999999");
        const MemberRegis& m = myapp.member_regis;
        EXPECT_EQ(m.status, "new user");
        EXPECT_EQ(m.idcard, "231226103077");  // the generated idcard just sent
        EXPECT_EQ(m.phone, "0899999999");
        // Left without a value, not set to an empty text. The sign-up request relies on this to
        // leave customerid out altogether.
        EXPECT_FALSE(m.customerid);
        EXPECT_FALSE(m.name);
    }
    {
        SCOPED_TRACE("a success without a memberinfo record still signs up with the idcard sent");
        Registration r;
        // memberinfo is a text where a record is expected. The success still counts, and the
        // generated idcard stands in for the record's own.
        r.toSignup({{"status", "success"}, {"memberinfo", "broken"}});
        EXPECT_EQ(myapp.member_regis.idcard, "231226103077");
        EXPECT_FALSE(myapp.member_regis.customerid);
    }
    // Every visit starts from an empty record.
    Registration r;
    // The old member's reply fills the record, so anything that survived the way back would show
    // up below. The blocks above have ended their own Registration by now; two at once would share
    // the hooks and myapp.
    r.toSignup(kOldMember);
    ASSERT_TRUE(r.f.tap("ย้อนกลับ"));
    // Longer than the 400 ms slide, so the scene that was left is gone.
    r.f.advance(500);
    ASSERT_EQ(r.f.scene(), "sclogin");
    // The login scene asks for its pictures again when it is entered. A "fail" answers that
    // request without bringing any.
    ASSERT_TRUE(r.f.reply("GetImageUrl", {{"status", "fail"}}));
    ASSERT_TRUE(r.f.tap("สมัครสมาชิก"));
    r.f.advance(1);
    ASSERT_EQ(r.f.scene(), "register");
    EXPECT_FALSE(myapp.member_regis.status);
    EXPECT_FALSE(myapp.member_regis.name);
}

TEST(Registration, SignupFormAsTheCheckLeftIt) {
    {
        SCOPED_TRACE("new user: no heading, only the phone, no customerid sent");
        Registration r;
        r.toSignup(kNewUser, "0891234567");
        for (const char* line : kHeading) EXPECT_FALSE(r.f.showsText(line)) << line;
        EXPECT_EQ(r.f.field(kName)->text(), "");
        EXPECT_EQ(r.f.field(kPhone)->text(), "0891234567");
        EXPECT_EQ(r.f.field(kPhone)->keyboard(), eng::KeyboardType::Number);
        EXPECT_EQ(r.f.field(kEmail)->text(), "");
        EXPECT_TRUE(r.f.field(kPassword)->secure());
        EXPECT_TRUE(r.f.field(kConfirm)->secure());
        EXPECT_FALSE(r.f.field(kUsername)->secure());
        ASSERT_TRUE(r.f.typeInto(kName, "สมหญิง รักเรียน"));
        ASSERT_TRUE(r.f.typeInto(kEmail, "somying@example.com"));
        ASSERT_TRUE(r.f.typeInto(kLine, "somying.line"));
        // The characters &, = , + and % have a meaning of their own in a form body such as
        // idcard=...&service=...&, so the password arrives whole only if it is escaped.
        r.fillSignup("pw&=+%1", "pw&=+%1");
        ASSERT_TRUE(r.f.tap("สมัครสมาชิก"));
        const auto* sent = r.f.pending("regis_member");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->field("idcard"), "231226103077");
        // The field is missing from the request, not sent empty.
        EXPECT_FALSE(sent->field("customerid"));
        EXPECT_EQ(sent->field("name"), "สมหญิง รักเรียน");
        EXPECT_EQ(sent->field("phone"), "0891234567");
        EXPECT_EQ(sent->field("username"), "prasert");
        EXPECT_EQ(sent->field("password"), "pw&=+%1");
        EXPECT_EQ(sent->field("email"), "somying@example.com");
        EXPECT_EQ(sent->field("lineid"), "somying.line");
        EXPECT_FALSE(r.f.native.keyboardVisible());
        // The account made, nothing of its password is kept on the phone.
        ASSERT_TRUE(r.f.reply("regis_member", {{"status", "success"}}));
        r.f.advance(500);
        ASSERT_EQ(r.f.scene(), "sclogin");
        EXPECT_FALSE(r.f.keepsOnThePhone("pw&=+%1"));
    }
    {
        SCOPED_TRACE("old member: the heading, the name from the reply, the phone as typed");
        Registration r;
        r.toSignup(kOldMember, "0899999999");
        for (const char* line : kHeading) EXPECT_TRUE(r.f.showsText(line)) << line;
        EXPECT_EQ(r.f.field(kName)->text(), "ประเสริฐ มั่นคง");
        EXPECT_EQ(r.f.field(kPhone)->text(), "0899999999");  // not the record's mobile
        // The record has an address, but the form does not take it over; the member has to type
        // one.
        EXPECT_EQ(r.f.field(kEmail)->text(), "");
        r.fillSignup("pw", "pw");
        ASSERT_TRUE(r.f.tap("สมัครสมาชิก"));
        const auto* sent = r.f.pending("regis_member");
        ASSERT_TRUE(sent);
        // The record's idcard is sent, not the one generated for the check, and the record's
        // customerid goes with it.
        EXPECT_EQ(sent->field("idcard"), "1100100100011");
        EXPECT_EQ(sent->field("customerid"), "C0000011");
    }
}

TEST(Registration, PasswordsMustMatchButMayBothBeEmpty) {
    Registration r;
    r.toSignup(kNewUser);
    r.fillSignup("secret1", "secret2");
    ASSERT_TRUE(r.f.tap("สมัครสมาชิก"));
    // Different passwords are caught on the phone and no request goes out.
    EXPECT_EQ(r.f.sent("regis_member"), 0u);
    ASSERT_TRUE(r.f.alert());
    EXPECT_EQ(r.f.alert()->title, "รหัสผ่านไม่เหมือนกัน");
    EXPECT_EQ(r.f.alert()->message, "กรุณาใส่รหัสผ่านให้ตรงกัน");
    EXPECT_EQ(r.f.alert()->buttons, std::vector<std::string>{"OK"});
    EXPECT_FALSE(r.f.native.keyboardVisible());
    ASSERT_TRUE(r.f.pressAlert("OK"));

    // The mismatched passwords are still in the form, so both fields are erased first. Two empty
    // passwords are equal, and the comparison is the only test they have to pass.
    r.fillSignup("", "");
    ASSERT_TRUE(r.f.tap("สมัครสมาชิก"));
    ASSERT_EQ(r.f.sent("regis_member"), 1u);
    // The field is present with an empty value, unlike customerid for a new user, which is left
    // out.
    EXPECT_EQ(r.f.pending("regis_member")->field("password"), "");
}

TEST(Registration, EachSignupAnswer) {
    struct Case {
        const char* name;
        json reply;
        const char* title;  // "" for no alert
        const char* message;
        bool backToLogin;
    };
    // Only the text "success" counts as success; a status of 1 does nothing. A refusal gets an
    // alert only when its Message is one of the three listed.
    const std::vector<Case> cases = {
        {"success", {{"status", "success"}}, "บัญชีพร้อมใช้งาน", "ขอบคุณที่ร่วมเป็นส่วนหนึ่งกับเรา", true},
        {"idcard taken",
         {{"status", "fail"}, {"Message", "user idcard exist"}},
         "รหัสสมาชิกเวโลรา ถูกใช้งานแล้ว",
         "รหัสสมาชิกเวโลรานี้ ถูกใช้งานไปแล้วกรุณา ลองเข้าใช้งานใหม่ หรือติดต่อพนักงาน",
         false},
        {"username taken",
         {{"status", "fail"}, {"Message", "user exist"}},
         "บัญชีนี้ถูกเปิดใช้งานแล้ว",
         "กรุณาใช้งานในบัญชีชื่ออื่น",
         false},
        {"both taken",
         {{"status", "fail"}, {"Message", "user idcard/username exist"}},
         "ชื่อบัญชีซ้ำ",
         "กรุณาใช้บัญชีชื่ออื่น",
         false},
        {"fail without a message", {{"status", "fail"}}, "", "", false},
        {"status success as a number", {{"status", 1}}, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Registration r;
        r.toSignup(kNewUser);
        // Every field is filled so that the checks after a refusal can tell a kept form from one
        // that was built anew.
        ASSERT_TRUE(r.f.typeInto(kName, "สมหญิง รักเรียน"));
        ASSERT_TRUE(r.f.typeInto(kEmail, "somying@example.com"));
        ASSERT_TRUE(r.f.typeInto(kLine, "somying"));
        r.fillSignup("pw", "pw");
        ASSERT_TRUE(r.f.tap("สมัครสมาชิก"));
        ASSERT_TRUE(r.f.reply("regis_member", c.reply));
        if (*c.title) {
            ASSERT_TRUE(r.f.alert());
            EXPECT_EQ(r.f.alert()->title, c.title);
            EXPECT_EQ(r.f.alert()->message, c.message);
            EXPECT_EQ(r.f.alert()->buttons, std::vector<std::string>{"OK"});
        } else {
            EXPECT_FALSE(r.f.alert());
        }
        // 300 ms into the fade of 400, the login scene must be partly visible. The 200 ms added
        // below take it past the end, when the sign-up scene must be gone.
        r.f.advance(300);
        if (c.backToLogin) {
            EXPECT_EQ(r.f.scene(), "sclogin");
            EXPECT_GT(r.f.sceneView("sclogin")->alpha(), 0.0);  // a fade of 400 ms
            EXPECT_LT(r.f.sceneView("sclogin")->alpha(), 1.0);
            r.f.advance(200);
            EXPECT_FALSE(r.f.scenes.exists("register_signup"));
            // The form no longer exists, so the field checks below would have nothing to look at.
            continue;
        }
        // Refused: the form keeps every text.
        EXPECT_EQ(r.f.scene(), "register_signup");
        EXPECT_EQ(r.f.field(kName)->text(), "สมหญิง รักเรียน");
        // Never typed on this form: it is the default number of check(), carried over from the
        // first step.
        EXPECT_EQ(r.f.field(kPhone)->text(), "0891234567");
        EXPECT_EQ(r.f.field(kEmail)->text(), "somying@example.com");
        EXPECT_EQ(r.f.field(kLine)->text(), "somying");
        EXPECT_EQ(r.f.field(kUsername)->text(), "prasert");
        EXPECT_EQ(r.f.field(kPassword)->text(), "pw");
        EXPECT_EQ(r.f.field(kConfirm)->text(), "pw");
    }
    // A network failure: the offline scene, and the form's callback does nothing more.
    Registration r;
    r.toSignup(kNewUser);
    r.fillSignup("pw", "pw");
    ASSERT_TRUE(r.f.tap("สมัครสมาชิก"));
    ASSERT_TRUE(r.f.failNetwork("regis_member"));
    r.f.advance(1000);
    EXPECT_EQ(r.f.scene(), "offline");
    EXPECT_FALSE(r.f.alert());
}

// A member who taps twice sends twice; once the first answer has made the account, the
// second's "taken" answer is not shown over the success.
TEST(Registration, SecondAnswerAfterTheAccountExistsShowsNothing) {
    Registration r;
    r.toSignup(kNewUser);
    r.fillSignup("pw", "pw");
    ASSERT_TRUE(r.f.tap("สมัครสมาชิก"));
    ASSERT_TRUE(r.f.tap("สมัครสมาชิก"));
    ASSERT_EQ(r.f.sent("regis_member"), 2u);
    // Both requests are pending here, and the order of the two replies is the point: success
    // first, then the refusal that the second request earns because the account now exists.
    ASSERT_TRUE(r.f.reply("regis_member", {{"status", "success"}}));
    ASSERT_TRUE(r.f.reply("regis_member", {{"status", "fail"}, {"Message", "user idcard/username exist"}}));
    // Counts the alerts, so one hidden under the success alert would be found as well.
    ASSERT_EQ(r.f.native.alerts().size(), 1u);
    EXPECT_EQ(r.f.alert()->title, "บัญชีพร้อมใช้งาน");
}

TEST(Registration, BackReturnsToTheLoginSceneFromEitherStep) {
    for (bool fromSignup : {false, true}) {
        SCOPED_TRACE(fromSignup ? "sign-up form" : "first step");
        Registration r;
        if (fromSignup) r.toSignup(kNewUser);
        // Read before the tap, because scene() names the login scene as soon as the slide begins.
        const std::string leaving = r.f.scene();
        ASSERT_TRUE(r.f.tap("ย้อนกลับ"));
        EXPECT_EQ(r.f.scene(), "sclogin");
        // Halfway through, the old scene still exists and has moved left. With 250 ms more, 450 in
        // all, it has to be gone.
        r.f.advance(200);  // a slide to the left of 400 ms
        ASSERT_TRUE(r.f.sceneView(leaving));
        EXPECT_LT(r.f.sceneView(leaving)->x(), 0);
        r.f.advance(250);
        EXPECT_FALSE(r.f.scenes.exists(leaving));
    }
}

// With the keyboard up on any field of either form, the field lies between the top of the
// screen and the keyboard; only the fields that would sit under it lift the form.
TEST(Registration, KeyboardLeavesEveryFieldInView) {
    struct Case {
        const char* field;
        double lift;
    };
    // The field's bounds are read after the 400 ms of the lift, so they are its place on the
    // screen with the form already moved. The lift is compared exactly, as a negative y.
    auto expectInView = [](Registration& r, const char* scene, const Case& c) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(r.f.typeInto(c.field, "1"));
        r.f.advance(400);
        ASSERT_TRUE(r.f.native.keyboardVisible());
        const double keyboardTop = r.f.stage.canvasHeight() - r.f.native.keyboardHeight();
        const eng::Rect box = r.f.field(c.field)->contentBounds();
        EXPECT_LE(box.bottom(), keyboardTop);
        EXPECT_GE(box.y, r.f.native.statusBarHeight());
        EXPECT_DOUBLE_EQ(r.f.liftedForm(scene)->y(), -c.lift);
    };
    Registration r;
    expectInView(r, "register", {"หมายเลขโทรศัพท์", 150});
    r.f.tapAt(160, 40);  // the background puts the keyboard away
    r.f.advance(400);
    EXPECT_FALSE(r.f.native.keyboardVisible());
    EXPECT_DOUBLE_EQ(r.f.liftedForm("register")->y(), 0);

    r.toSignup(kNewUser);
    // The keyboard stays up from field to field. kLine comes again after kConfirm to show that a
    // form lifted by 150 goes back to 0 when a higher field takes the focus.
    for (const Case& c : {Case{kName, 0}, Case{kPhone, 0}, Case{kEmail, 0}, Case{kLine, 0},
                          Case{kUsername, 150}, Case{kPassword, 150}, Case{kConfirm, 150}, Case{kLine, 0}})
        expectInView(r, "register_signup", c);
    // From the confirm field the button that sends the form is above the keyboard too.
    ASSERT_TRUE(r.f.typeInto(kConfirm, "1"));
    r.f.advance(400);
    // Password and confirm have now each been given the same "1" twice, so they match and the tap
    // leads to a request, not to the mismatch alert.
    ASSERT_TRUE(r.f.typeInto(kPassword, "1"));
    r.f.advance(400);
    ASSERT_TRUE(r.f.tap("สมัครสมาชิก"));
    EXPECT_EQ(r.f.sent("regis_member"), 1u);
}

// The keyboard goes at once and the lifted form slides down after it: on the way down the
// screen's foot shows the scene's own ground, never black.
TEST(Registration, ALiftedFormSlidesDownWithoutBlackUnderIt) {
    // Looks for something visible other than a group at a point near the bottom of the screen. A
    // group is not counted, as its bounds can take in the point when nothing is drawn there.
    auto footCovered = [](const AppFixture& f) {
        bool covered = false;
        f.stage.forEachVisible([&](const eng::VisibleNode& v) {
            if (v.node->kind() != eng::NodeKind::Group && v.alpha > 0 && v.bounds.contains(160, 575))
                covered = true;
        });
        return covered;
    };
    auto slideDown = [&](Registration& r, const char* scene, const char* field) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(r.f.typeInto(field, "1"));
        r.f.advance(400);
        r.f.tapAt(160, 40);
        ASSERT_FALSE(r.f.native.keyboardVisible());
        r.f.advance(200);
        // Needed for the check below to mean anything: once the form is back at 0, it could cover
        // the foot by itself.
        ASSERT_LT(r.f.liftedForm(scene)->y(), 0) << "not on its way down";
        EXPECT_TRUE(footCovered(r.f));
    };
    Registration r;
    slideDown(r, "register", "หมายเลขโทรศัพท์");
    // Lets the first form finish its slide before the button is tapped on it.
    r.f.advance(400);
    r.toSignup(kNewUser);
    // The username field is one that lifts the form; with a field such as kLine there would be no
    // slide to watch.
    slideDown(r, "register_signup", kUsername);
}

}  // namespace
}  // namespace velora
