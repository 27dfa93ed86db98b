// The login scene: its background choices, the slideshow, the keyboard lift, the links,
// and the login with and without a stored session.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "class/myapp.h"
#include "lib/jvar.h"
#include "lib/lib_language.h"
#include "view/home_scene.h"

namespace velora {
namespace {

using nlohmann::json;
using testing::AppFixture;

// Builds a reply that the login accepts. The nested braces turn into JSON objects because each
// inner pair starts with a string. A caller that leaves out the type gets "Member", so a test that
// looks for another CusType has to pass it.
json loginSuccess(const std::string& id, const std::string& name, const std::string& type = "Member") {
    return {{"status", "success"}, {"memberinfo", {{"id", id}, {"name", name}, {"CusType", type}}}};
}

// Builds the "intro" list the login form waits for. The id is also the stem of the file name: "1"
// gives a url ending in "1.png", which pairs with a picture placed by putPicture("1.png").
// Starting from json::array() means that no ids still give an empty array and not null.
json introList(std::initializer_list<const char*> ids) {
    json list = json::array();
    for (const char* id : ids)
        list.push_back({{"id", id}, {"url", std::string("http://store.test/intro/") + id + ".png"}});
    return list;
}

// The form fields, the login button and the sign-up link are there.
void expectForm(const AppFixture& f) {
    // The Thai placeholders are the keys by which a field is found, so a changed wording in the
    // form breaks the look-up here and in logIn.
    EXPECT_TRUE(f.field("ชื่อผู้ใช้"));
    EXPECT_TRUE(f.field("รหัสผ่าน"));
    EXPECT_TRUE(f.field("รหัสผ่าน")->secure());
    EXPECT_TRUE(f.showsText("เข้าสู่ระบบ"));
    EXPECT_TRUE(f.showsText("สมัครสมาชิก"));
    EXPECT_TRUE(f.showsText("ลืมรหัสผ่าน?"));
    EXPECT_TRUE(f.showsText("v.4.1.1"));
}

// Types both texts and presses the login button, which leaves a "login" request pending for the
// test to answer. A failing ASSERT ends only this helper; the calling test goes on.
void logIn(AppFixture& f, const std::string& user, const std::string& password) {
    ASSERT_TRUE(f.typeInto("ชื่อผู้ใช้", user));
    ASSERT_TRUE(f.typeInto("รหัสผ่าน", password));
    // Taking the focus away puts the keyboard down. The 300 ms then let the lifted scene return to
    // its place, so that the tap lands on a button at rest.
    f.native.setKeyboardFocus(nullptr);
    f.advance(300);
    ASSERT_TRUE(f.tap("เข้าสู่ระบบ"));
}

// The form is built when the "intro" request ends, and a failure counts as an end too. Without
// that a member with no network would never see the fields.
TEST(Login, FormWaitsForTheIntroListAndFallsBackToTheStaticBackground) {
    AppFixture f;
    f.launchToTitle();
    // No request is answered during this time, so the login scene is reached with its picture list
    // still open.
    f.advance(2600);
    ASSERT_EQ(f.scene(), "sclogin");
    EXPECT_FALSE(f.field("ชื่อผู้ใช้"));  // nothing until "intro" answers
    ASSERT_TRUE(f.pending("GetImageUrl"));
    // Other scenes ask GetImageUrl for their own lists as well; the module tells which list is
    // meant.
    EXPECT_EQ(f.pending("GetImageUrl")->field("module"), "intro");
    f.failNetwork("GetImageUrl");
    // The offline scene is on its way; the form was still built.
    EXPECT_TRUE(f.showsImage("assets/bg.png"));
    EXPECT_TRUE(f.showsImage("assets/velora.png"));
    EXPECT_TRUE(f.field("ชื่อผู้ใช้"));
}

// Each case starts a fresh app with its own reply and its own pictures on the phone, then checks
// which background won. The form must be complete whichever it is.
TEST(Login, BackgroundChoices) {
    struct Case {
        const char* name;
        json reply;
        // Pictures already on the phone before the start. The reply only names pictures; these
        // decide whether they can be shown.
        std::vector<std::string> cached;
        bool slideshow;
    };
    // The first listed picture decides. With ids 1 and 2 and only 2.png on the phone the static
    // background stays, although one picture of the list could be shown.
    const Case cases[] = {
        {"fail", json{{"status", "fail"}}, {}, false},
        {"first picture missing", introList({"1", "2"}), {"2.png"}, false},
        {"empty list", json::array(), {}, false},
        {"pictures cached", introList({"1", "2"}), {"1.png", "2.png"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        for (const auto& name : c.cached) f.putPicture(name);
        f.launchToLogin(c.reply);
        // The two backgrounds exclude each other: the static one shows exactly when the slideshow
        // does not.
        EXPECT_EQ(f.showsImage("assets/bg.png"), !c.slideshow);
        EXPECT_EQ(f.showsImage("1.png"), c.slideshow);
        EXPECT_FALSE(f.showsImage("2.png"));  // never at first
        expectForm(f);
    }
}

// Walks one slideshow through the timer, both swipe directions and a plain touch. The steps build
// on each other, as each expected picture follows from the one before it.
TEST(Login, SlideshowTimerAndSwipes) {
    AppFixture f;
    for (const char* p : {"1.png", "2.png", "3.png"}) f.putPicture(p);
    f.launchToLogin(introList({"1", "2", "3", "4"}));  // "4" was never downloaded
    // Joins the names of the pictures on view, so two at once would give "1.png2.png" and fail the
    // comparison, and none would give an empty text. Each name is tried with and without a leading
    // slash.
    auto shown = [&] {
        std::string which;
        for (const char* p : {"1.png", "2.png", "3.png", "4.png"})
            if (f.showsImage(std::string("/") + p) || f.showsImage(p)) which += p;
        return which;
    };
    EXPECT_EQ(shown(), "1.png");
    // Each step of 9000 ms brings exactly one change: 1 to 2, 2 to 3, then 3 back to 1.
    f.advance(9000);
    EXPECT_EQ(shown(), "2.png");
    f.advance(9000);
    EXPECT_EQ(shown(), "3.png");
    f.advance(9000);
    EXPECT_EQ(shown(), "1.png");  // after the last the first; the missing one is left out
    // A swipe of 50 to the right shows the previous one and stops the timer.
    f.swipe(100, 200, 150, 200);
    EXPECT_EQ(shown(), "3.png");
    // 20000 ms is more than two of the 9000 ms steps above, so a timer that still ran would have
    // changed the picture by now.
    f.advance(20000);
    EXPECT_EQ(shown(), "3.png");
    // From x 200 to x 120 is 80 to the left. The picture on view is the last one, so the next is
    // 1.png again.
    f.swipe(200, 200, 120, 200);  // to the left: the next
    EXPECT_EQ(shown(), "1.png");
    // A touch without movement counts as a step forward, here from 1.png to 2.png.
    f.tapAt(160, 200);
    EXPECT_EQ(shown(), "2.png");
}

// With one picture the next one is the same one. A touch therefore shows itself only in the fade,
// which is why this test looks at alpha and not at the name.
TEST(Login, SinglePictureHasNoTimerAndATouchShowsItAgain) {
    AppFixture f;
    f.putPicture("5.png");
    f.launchToLogin(introList({"5"}));
    auto images = f.visibleImages("5.png");
    ASSERT_EQ(images.size(), 1u);
    // Long enough for more than two slideshow steps; the picture must simply stay.
    f.advance(20000);
    EXPECT_TRUE(f.showsImage("5.png"));
    f.tapAt(160, 200);
    ASSERT_TRUE(f.showsImage("5.png"));
    // Read straight after the touch, before the clock moves. 200 ms later the fade must have ended
    // at full alpha.
    EXPECT_LT(f.visibleImages("5.png")[0]->alpha(), 1.0);  // fading in again
    f.advance(200);
    EXPECT_DOUBLE_EQ(f.visibleImages("5.png")[0]->alpha(), 1.0);
}

TEST(Login, KeyboardLiftsTheSceneBy240) {
    AppFixture f;
    f.launchToLogin();
    eng::Group& view = *f.liftedForm("sclogin");
    ASSERT_TRUE(f.typeInto("ชื่อผู้ใช้", "a"));
    f.advance(100);
    EXPECT_DOUBLE_EQ(view.y(), 0);  // the lift waits 100 ms
    f.advance(200);
    EXPECT_DOUBLE_EQ(view.y(), -240);
    ASSERT_TRUE(f.typeInto("รหัสผ่าน", "b"));  // moving between fields
    f.advance(300);
    EXPECT_DOUBLE_EQ(view.y(), -240);
    f.native.submit();  // the return key puts the keyboard away
    f.advance(300);
    EXPECT_DOUBLE_EQ(view.y(), 0);
    EXPECT_FALSE(f.native.keyboardVisible());

    ASSERT_TRUE(f.typeInto("ชื่อผู้ใช้", ""));
    f.advance(300);
    EXPECT_DOUBLE_EQ(view.y(), -240);
    f.tapAt(160, 100);  // the background takes the keyboard away
    f.advance(300);
    EXPECT_DOUBLE_EQ(view.y(), 0);
    EXPECT_FALSE(f.native.keyboardVisible());
}

TEST(Login, MovingToThePasswordKeepsTheFormAboveTheKeyboardHoweverLongTheMemberWaits) {
    for (eng::Millis wait : {0, 150, 500}) {
        SCOPED_TRACE(wait);
        AppFixture f;
        f.launchToLogin();
        ASSERT_TRUE(f.tap("ชื่อผู้ใช้"));
        ASSERT_TRUE(f.native.typeText("somchai"));
        f.advance(wait);
        // Once the form is up the member touches the field; before, it lies under the keys.
        if (wait >= 300)
            ASSERT_TRUE(f.tap("รหัสผ่าน"));
        else
            f.native.setKeyboardFocus(f.field("รหัสผ่าน"));
        f.advance(400);
        EXPECT_EQ(f.native.keyboardFocus(), f.field("รหัสผ่าน"));
        EXPECT_DOUBLE_EQ(f.liftedForm("sclogin")->y(), -240);
        ASSERT_TRUE(f.native.typeText("velora123"));
        ASSERT_TRUE(f.tap("เข้าสู่ระบบ"));  // reachable above the keyboard
        ASSERT_TRUE(f.pending("login"));
        EXPECT_EQ(f.pending("login")->field("password"), "velora123");
    }
}

// Each link is tried in an app of its own, because following the first one removes the login
// scene.
TEST(Login, LinksToRecoveryAndRegistration) {
    AppFixture f;
    f.launchToLogin();
    ASSERT_TRUE(f.tap("ลืมรหัสผ่าน?"));
    EXPECT_EQ(f.scene(), "forgot_password");
    f.advance(150);  // a slide to the left of 300 ms
    // Half of the slide is over: the old scene still exists and is partly off to the left.
    EXPECT_LT(f.sceneView("sclogin")->x(), 0);
    f.advance(150);
    EXPECT_FALSE(f.scenes.exists("sclogin"));  // removed once hidden, built anew next time

    AppFixture g;
    g.launchToLogin();
    ASSERT_TRUE(g.tap("สมัครสมาชิก"));
    EXPECT_EQ(g.scene(), "register");
}

// Follows a first login from the form to the stored session: the request, the change of scene, the
// database keys, the copy in myapp, and the late member_info answer. Nothing is stored beforehand,
// so the reply's id matches no earlier session.
TEST(Login, NewSessionIsStoredAndTheMainSceneOpensWithoutWaiting) {
    AppFixture f;
    f.launchToLogin();
    // The characters &, =, + and % have a meaning of their own in form-encoded data. They are in
    // the password to show that it reaches the request unchanged.
    logIn(f, "somchai", "pass&word=+%");
    const auto* login = f.pending("login");
    ASSERT_TRUE(login);
    // Compares the full list with its order. No token is among the fields, because no session is
    // stored yet.
    EXPECT_EQ(login->form(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"username", "somchai"}, {"password", "pass&word=+%"}, {"service", "login"}}));

    ASSERT_TRUE(f.reply("login", loginSuccess("6100001", "สมชาย ใจดี", "ServicePoint")));
    // The scene changes on the login reply alone; member_info is still unanswered at this point
    // and must not hold it up.
    EXPECT_EQ(f.scene(), "view.home");
    EXPECT_FALSE(f.field("ชื่อผู้ใช้"));  // the login content goes at once
    f.advance(200);                  // from the right, 400 ms
    // Half of the 400 ms is over, so x lies strictly between the right edge at 320 and the resting
    // place at 0.
    EXPECT_GT(f.sceneView("view.home")->x(), 0);
    EXPECT_LT(f.sceneView("view.home")->x(), 320);
    f.advance(200);
    Db& db = f.app->db();
    EXPECT_EQ(db.GET_DATA("member_id"), "6100001");
    EXPECT_EQ(db.GET_DATA("member_name"), "สมชาย ใจดี");
    EXPECT_EQ(db.GET_DATA("member_CusType"), "ServicePoint");
    auto token = db.GET_DATA("member_token");
    ASSERT_TRUE(token);
    ASSERT_FALSE(token->empty());
    // Together with the next two checks this describes a whole number from 0 to 999999 written
    // without leading zeros: "0" and "73" pass, "073" does not. The ASSERT above makes sure that
    // reading the first character is allowed.
    EXPECT_LE(token->size(), 6u);
    EXPECT_EQ(token->find_first_not_of("0123456789"), std::string::npos);
    EXPECT_TRUE(token->size() == 1 || (*token)[0] != '0');
    // The token is a secret: the console shows the line without its digits.
    EXPECT_TRUE(f.console.contains("Random Number = ******"));
    for (const auto& line : f.console.lines())
        if (line.rfind("Random Number", 0) == 0) {
            // Goes through each console line of that kind, since a masked line would not rule out
            // a second one with the digits.
            EXPECT_EQ(line.find(*token), std::string::npos);
        }
    EXPECT_EQ(myapp.MemberInfo.id, "6100001");
    EXPECT_EQ(myapp.MemberInfo.CusType, "ServicePoint");
    // The old id does not come with the login reply; it is unset until member_info answers.
    EXPECT_FALSE(myapp.MemberInfo.oid);

    // member_info in the background; the main scene asks its own as well.
    const auto* info = f.pending("member_info");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->field("memberid"), "6100001");
    // Set by hand to a value that differs from the reply's "new", so a copied Line would be
    // noticed below.
    jvar.member.Line = "from an earlier restore";
    ASSERT_TRUE(f.reply("member_info", {{"status", "success"},
                                        {"memberinfo",
                                         {{"ID", "6100001"},
                                          {"OldID", "12345"},
                                          {"Name", "สมชาย ใจดี"},
                                          {"Email", "s@example.com"},
                                          {"Line", "new"},
                                          {"Phone", "081"}}}}));
    EXPECT_EQ(jvar.member.OldID, "12345");
    EXPECT_EQ(jvar.member.Email, "s@example.com");
    EXPECT_EQ(jvar.member.Line, "from an earlier restore");  // login does not copy Line
    // The one OldID of the reply ends up in three places: jvar, the database and the console.
    EXPECT_EQ(db.GET_DATA("member_oid"), "12345");
    EXPECT_TRUE(f.console.contains("member.OldID = 12345"));
}

// When the reply's id equals the stored member_id, the session on the phone is kept as it is: the
// token goes out with the request, and no key is rewritten.
TEST(Login, StoredSessionOfTheSameMemberSendsItsTokenAndStoresNothing) {
    AppFixture f;
    // The very first start logs in even though session keys are stored.
    f.store("member_token", "424242");
    f.store("member_id", "6100002");
    f.store("member_name", "สุดา");
    f.store("member_oid", "old");
    f.launchToLogin();
    // Counted before the login, so that requests from the start itself do not blur the comparison
    // at the end.
    std::size_t infoCalls = f.sent("member_info");
    logIn(f, "suda", "x");
    ASSERT_TRUE(f.pending("login"));
    EXPECT_EQ(f.pending("login")->field("token"), "424242");
    // The reply carries a different name on purpose. The stored name staying as it was shows that
    // nothing is written for a known member.
    f.reply("login", loginSuccess("6100002", "Suda (renamed)"));
    EXPECT_EQ(f.scene(), "view.home");
    EXPECT_EQ(f.app->db().GET_DATA("member_name"), "สุดา");
    EXPECT_EQ(f.app->db().GET_DATA("member_id"), "6100002");
    EXPECT_EQ(f.app->db().GET_DATA("member_token"), "424242");
    EXPECT_EQ(myapp.MemberInfo.id, "6100002");
    // For a known member the old id comes from the database at once, without waiting for
    // member_info.
    EXPECT_EQ(myapp.MemberInfo.oid, "old");
    EXPECT_FALSE(f.console.contains("Random Number"));
    // No member_info of the login's own (the main scene sends its one).
    EXPECT_LE(f.sent("member_info"), infoCalls + 1);
}

TEST(Login, FailedLoginsShowTheAlertOrTheOfflineSceneAndStoreNothing) {
    struct Case {
        const char* name;
        std::optional<json> reply;  // nullopt: network failure
    };
    const Case cases[] = {
        {"fail", json{{"status", "fail"}}},
        {"no status", json::object()},
        {"success without member", json{{"status", "success"}}},
        {"memberinfo not a record", json{{"status", "success"}, {"memberinfo", "6100001"}}},
        {"status not a text", json{{"status", true}, {"memberinfo", {{"id", "1"}}}}},
        {"network failure", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        f.launchToLogin();
        logIn(f, "somchai", "wrong");
        if (c.reply)
            ASSERT_TRUE(f.reply("login", *c.reply));
        else
            ASSERT_TRUE(f.failNetwork("login"));
        auto alert = f.alert();
        if (c.reply) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title, dict("wrong_data", "th"));
            EXPECT_EQ(alert->message, dict(kLoginFailureKey, "th"));
            EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
        } else {
            EXPECT_FALSE(alert) << "a network failure is the offline scene alone";
        }
        EXPECT_FALSE(f.app->db().GET_DATA("member_id"));
        EXPECT_FALSE(f.app->db().GET_DATA("member_token"));
        EXPECT_EQ(f.field("ชื่อผู้ใช้")->text(), "somchai");  // the typed texts stay
        if (c.reply) {
            EXPECT_EQ(f.scene(), "sclogin");
        } else {
            f.advance(801);
            EXPECT_EQ(f.scene(), "offline");
            EXPECT_FALSE(f.alert());
        }
    }
}

// The id 6100001 and the name 42 arrive as JSON numbers and become the texts "6100001" and "42".
// The record has no CusType, so that key stays unset and is not filled with an empty text.
TEST(Login, NumericFieldsFromTheServerAreStoredAsText) {
    AppFixture f;
    f.launchToLogin();
    logIn(f, "somchai", "velora123");
    f.reply("login", {{"status", "success"}, {"memberinfo", {{"id", 6100001}, {"name", 42}}}});
    EXPECT_EQ(f.scene(), "view.home");
    EXPECT_EQ(f.app->db().GET_DATA("member_id"), "6100001");
    EXPECT_EQ(f.app->db().GET_DATA("member_name"), "42");
    EXPECT_FALSE(f.app->db().GET_DATA("member_CusType"));
}

// A body that is no JSON has an alert title of its own, different from the one for a refused
// login.
TEST(Login, UndecodableReplyStoresNothing) {
    AppFixture f;
    f.launchToLogin();
    logIn(f, "somchai", "x");
    f.replyText("login", "Fatal error");
    ASSERT_TRUE(f.alert());
    EXPECT_EQ(f.alert()->title, "รับข้อมูลผิดพลาด");
    EXPECT_FALSE(f.app->db().GET_DATA("member_id"));
    EXPECT_EQ(f.scene(), "sclogin");
}

// Pins down the time between the login reply and the member_info answer: the new type counts at
// once, while the old id changes only with the second answer.
TEST(Login, SecondMemberKeepsTheFirstOldIdUntilItsMemberInfoAnswers) {
    AppFixture f;
    f.store("first_load", "true");
    // Left over from an earlier member, but without a member_id, so the reply's id cannot match a
    // stored one.
    f.store("member_oid", "first-oid");
    f.store("member_CusType", "ServicePoint");
    f.launchToLogin();
    logIn(f, "suda", "velora456");
    f.reply("login", loginSuccess("6100002", "สุดา"));
    EXPECT_EQ(myapp.MemberInfo.oid, "first-oid");
    EXPECT_EQ(myapp.MemberInfo.CusType, "Member");  // overwritten by this login
    EXPECT_EQ(f.app->db().GET_DATA("member_oid"), "first-oid");
    // An OldID that is present but empty is stored as an empty text. Phone::profile with nullopt
    // leaves the key out, and the tests that use it expect member_oid to be unset.
    f.reply("member_info", {{"status", "success"}, {"memberinfo", {{"ID", "6100002"}, {"OldID", ""}}}});
    EXPECT_EQ(f.app->db().GET_DATA("member_oid"), "");
}

// A member id is a text as the server keeps it: any printable one opens the session as
// written; only an empty one, a control character or a number that is not one whole
// number is refused, and blamed on the typed data as a wrong password is.
TEST(Login, AnyPrintableMemberIdOpensTheSessionAsTheServerWroteIt) {
    struct Case {
        const char* id;      // JSON text of the reply's memberinfo.id, as sent
        const char* stored;  // the session's member_id; nullptr: not a login
    };
    const Case cases[] = {
        {R"("6100001")", "6100001"},
        {"6100001", "6100001"},
        {"6100001.0", "6100001"},
        {R"("SHOP-0042")", "SHOP-0042"},
        {R"("สมาชิก 61")", "สมาชิก 61"},
        {R"(" 6100001")", " 6100001"},
        {"9223372036854775808", "9223372036854775808"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"1.7e308", nullptr},
        {"-0.5", nullptr},
        {R"("")", nullptr},
        {R"("61\n01")", nullptr},
        {"null", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        AppFixture f;
        f.launchToLogin();
        logIn(f, "somchai", "velora123");
        std::string reply = loginSuccess("", "สมชาย ใจดี").dump();
        const std::string empty = R"("id":"")";
        reply.replace(reply.find(empty), empty.size(), std::string(R"("id":)") + c.id);
        ASSERT_TRUE(f.replyText("login", reply));
        if (c.stored) {
            EXPECT_EQ(f.scene(), "view.home");
            EXPECT_EQ(f.app->db().GET_DATA("member_id"), c.stored);
            EXPECT_EQ(myapp.MemberInfo.id, c.stored);
            EXPECT_TRUE(f.pending("member_info"));
        } else {
            ASSERT_TRUE(f.alert());
            EXPECT_EQ(f.alert()->title, dict("wrong_data", "th"));
            EXPECT_EQ(f.scene(), "sclogin");
            EXPECT_FALSE(f.app->db().GET_DATA("member_id"));
            EXPECT_FALSE(f.app->db().GET_DATA("member_token"));
            EXPECT_FALSE(f.pending("member_info"));
        }
    }
}

// ---- one member after another on the same phone ----

// The app on one phone, driven from the login form.
struct Phone {
    // The member f is declared at the end of the struct but is built before this body runs, so the
    // launch works on a complete fixture.
    Phone() { f.launchToLogin(); }

    // Logs in from the form; the main scene comes in with its calls pending.
    void logInAs(const std::string& user, const std::string& id, const std::string& name) {
        logIn(f, user, "x");
        ASSERT_TRUE(f.reply("login", loginSuccess(id, name)));
        // The length of the slide from the right; afterwards the main scene is at rest and its own
        // requests are out.
        f.advance(400);
        ASSERT_EQ(f.scene(), "view.home");
    }
    // The pending member_info calls, oldest first.
    std::vector<const eng::FakeRequest*> memberInfoCalls() const {
        // The order matters to callers, who tell the login's call from the main scene's by
        // position. Downloads are passed over.
        std::vector<const eng::FakeRequest*> calls;
        for (const auto* r : f.http.pendingRequests())
            if (!r->isDownload && r->field("service") == "member_info") calls.push_back(r);
        return calls;
    }
    // Answers one given call by its id. f.reply goes by the service name, which is not enough when
    // several member_info calls are open and the test decides which comes late.
    void answer(const eng::FakeRequest* call, const json& reply) {
        ASSERT_NE(call, nullptr);
        ASSERT_TRUE(f.http.answerJson(call->id, reply));
        f.advance(0);
    }
    // Logs out the way a member does: the menu icon, then "yes" in the alert. It ends with a login
    // form that is ready for logInAs.
    void logOutFromTheBottomMenu() {
        auto icons = f.visibleImages("assets/bb4.png");
        ASSERT_FALSE(icons.empty());
        const auto box = icons.front()->contentBounds();
        f.tapAt(box.centerX(), box.centerY());
        ASSERT_TRUE(f.pressAlert(dict("yes", "th")));
        f.advance(1000 + 400);
        ASSERT_EQ(f.scene(), "sclogin");
        // The form waits for its "intro" list (the dashboard's lists are still pending).
        for (const auto* r : f.http.pendingRequests())
            if (r->field("service") == "GetImageUrl" && r->field("module") == "intro")
                f.http.answerJson(r->id, {{"status", "fail"}});
        // Lets the form be built from the answered list before the next step looks for its fields.
        f.advance(1);
    }
    // Gives null when no main scene exists, or when the scene of that name is of another type.
    HomeScene* home() { return dynamic_cast<HomeScene*>(f.scenes.find("view.home")); }
    // Finds a part inside a longer text: "12345" is found in "*12345*", so one search covers the
    // number with and without its stars.
    bool showsTextWith(const std::string& part) const {
        for (const auto& t : f.visibleTexts())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }

    // With nullopt the OldID key is missing from the record altogether, which is not the same as
    // an empty text. The name follows from the id: 6100001 gets the first member's name, any other
    // id the second's.
    static json profile(const std::string& id, std::optional<std::string> oldId) {
        json info = {{"ID", id}, {"Name", id == "6100001" ? "สมชาย ใจดี" : "สุดา ทดสอบ"}};
        if (oldId) info["OldID"] = *oldId;
        return {{"status", "success"}, {"memberinfo", info}};
    }

    AppFixture f;
};

// One member logs out and another without an old card number logs in on the same phone. Whatever
// the order of the profile replies, the second member must see nothing of the first one's barcode.
TEST(NextMember, SeesNoBarcodeStripOfTheMemberBefore) {
    // Which of the replies about the two members comes late.
    enum class Late { LoginProfile, MainSceneProfile, FirstMembersLoginProfile };
    // In the first case the second login's own profile comes last, in the second the main scene's
    // does. In the third the first member's login profile stays open through the logout and
    // arrives after both of the second member's replies.
    for (Late late : {Late::LoginProfile, Late::MainSceneProfile, Late::FirstMembersLoginProfile}) {
        SCOPED_TRACE(static_cast<int>(late));
        Phone p;
        p.logInAs("somchai", "6100001", "สมชาย ใจดี");
        auto calls = p.memberInfoCalls();  // the login's, then the main scene's
        ASSERT_EQ(calls.size(), 2u);
        const eng::FakeRequest* somchaiLogin = calls[0];
        if (late != Late::FirstMembersLoginProfile)
            p.answer(somchaiLogin, Phone::profile("6100001", "12345"));
        p.answer(calls[1], Phone::profile("6100001", "12345"));
        ASSERT_NE(p.home()->barcodeStrip(), nullptr);  // somchai's own card is drawn
        ASSERT_TRUE(p.showsTextWith("*12345*"));

        p.logOutFromTheBottomMenu();
        p.logInAs("suda", "6100002", "สุดา ทดสอบ");
        calls = p.memberInfoCalls();
        // At least two, because in the third case the first member's call may still be open as
        // well. The second member's calls are the newest, so they are taken from the end.
        ASSERT_GE(calls.size(), 2u);
        const eng::FakeRequest* sudaLogin = calls[calls.size() - 2];
        const eng::FakeRequest* sudaMain = calls.back();
        EXPECT_EQ(sudaMain->field("memberid"), "6100002");
        if (late == Late::MainSceneProfile) {
            p.answer(sudaLogin, Phone::profile("6100002", std::nullopt));
            p.answer(sudaMain, Phone::profile("6100002", std::nullopt));
        } else {
            p.answer(sudaMain, Phone::profile("6100002", std::nullopt));
            p.answer(sudaLogin, Phone::profile("6100002", std::nullopt));
        }
        if (late == Late::FirstMembersLoginProfile)
            p.answer(somchaiLogin, Phone::profile("6100001", "12345"));

        ASSERT_NE(p.home(), nullptr);
        EXPECT_EQ(p.home()->barcodeStrip(), nullptr);
        EXPECT_FALSE(p.showsTextWith("12345"));
        EXPECT_TRUE(p.f.showsText("6100002"));
        EXPECT_FALSE(p.f.showsText("6100001"));
        // The shared jvar record needs its own check: it outlives the scenes, so a rebuilt main
        // scene alone would not show that the number is gone.
        EXPECT_FALSE(jvar.member.OldID);
        EXPECT_EQ(jvar.member.ID, "6100002");
        EXPECT_FALSE(p.f.app->db().GET_DATA("member_oid"));
    }
}

// The reverse of the test with the same member: here the reply's id 6100002 differs from the
// stored 6100001, so the login replaces the stored session instead of keeping it.
TEST(NextMember, StoredSessionOfAnotherMemberGivesWayToTheLogin) {
    // A reinstall that kept the database: somchai's session is stored, yet this start is a
    // first start (no "first_load"), so the login form comes.
    AppFixture g;
    g.store("member_id", "6100001");
    g.store("member_name", "สมชาย ใจดี");
    g.store("member_CusType", "ServicePoint");
    g.store("member_token", "424242");
    g.store("member_oid", "12345");
    g.launchToLogin();
    logIn(g, "suda", "velora456");
    // The stored token goes out even though another user name was typed; only the reply's id shows
    // that the member is a different one.
    EXPECT_EQ(g.pending("login")->field("token"), "424242");
    ASSERT_TRUE(g.reply("login", loginSuccess("6100002", "สุดา ทดสอบ")));
    g.advance(400);
    ASSERT_EQ(g.scene(), "view.home");

    Db& db = g.app->db();
    EXPECT_EQ(db.GET_DATA("member_id"), "6100002");
    EXPECT_EQ(db.GET_DATA("member_name"), "สุดา ทดสอบ");
    // Replaces the stored "ServicePoint", so the new member does not inherit the type of the one
    // before.
    EXPECT_EQ(db.GET_DATA("member_CusType"), "Member");
    EXPECT_TRUE(g.console.contains("Random Number = ******"));  // a new session token
    EXPECT_EQ(myapp.MemberInfo.id, "6100002");
    EXPECT_EQ(myapp.MemberInfo.CusType, "Member");
    EXPECT_TRUE(g.showsText("สุดา ทดสอบ"));
    EXPECT_TRUE(g.showsText("6100002"));
    EXPECT_FALSE(g.showsText("สมชาย ใจดี"));
    EXPECT_FALSE(g.showsText("6100001"));
    for (const auto* r : g.http.pendingRequests()) {
        // Calls without a memberid have nothing to compare. Each other open call has to carry the
        // new id; the service name is printed when one does not.
        if (!r->field("memberid")) continue;
        EXPECT_EQ(r->field("memberid"), "6100002") << r->field("service").value_or("");
    }

    // The login's own member_info now runs for suda and stores her (empty) old card number.
    ASSERT_TRUE(g.reply("member_info", Phone::profile("6100002", std::nullopt)));
    // The stored "12345" has to be gone as well: a profile without OldID leaves the key unset.
    EXPECT_FALSE(db.GET_DATA("member_oid"));
}

}  // namespace
}  // namespace velora
