// The profile menu and the four views of the member card page: which lines the member
// details show, the change of password and what it leaves in its fields, the QR code's
// fade, the referrer page's address and its load error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_pictures.h"
#include "engine/renderer.h"
#include "engine/webview.h"
#include "lib/jvar.h"
#include "lib/lib_language.h"
#include "page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

// A record with all its optional lines filled. Tests take a fresh copy and remove one value, so a
// missing line has a single cause.
MemberProfile somchai() {
    MemberProfile m;
    m.ID = "6100001";
    m.OldID = "12345";
    m.Name = "สมชาย ใจดี";
    m.Phone = "0812345678";
    m.Email = "somchai@example.com";
    return m;
}

// Fixture that begins on the profile menu with a full member record. The views are reached through
// the menu's tiles, so jvar.account_menu is set by the page under test and not by the fixture.
class Profile : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // Set before the menu opens, so the pages find the member in place when they are built.
        jvar.member = somchai();
        go("A_Profile");
    }
    // Opens the account view by the tile's icon, as the member does.
    void openView(int view) {
        // Going through the menu makes this usable from any page and as often as a test likes;
        // each call builds the view anew from the current jvar.member.
        go("A_Profile");
        ASSERT_TRUE(tapNamed("tile:" + std::to_string(view))) << view;
        // Lets the change of page finish before the page name is read.
        fx.advance(300);
        ASSERT_EQ(page(), "account");
    }
    // Index 0 is the old password, 1 the new one, 2 its repetition. Found by node name, not by
    // placeholder; null when the view is not open or the node is no text field.
    eng::TextField* passwordField(int i) const {
        static const char* const keys[] = {"password", "newpassword", "re-newpassword"};
        return dynamic_cast<eng::TextField*>(named(std::string("passwordField:") + keys[i]));
    }
    void fillPasswords(const std::string& old, const std::string& fresh, const std::string& again) {
        type(dict("password"), old);
        type(dict("newpassword"), fresh);
        type(dict("re-newpassword"), again);
    }
    // Catches a label left behind without its value: with no phone, a lone "Phone : " would escape
    // a search for the full line.
    bool showsLineStarting(const std::string& prefix) const {
        for (const auto& t : fx.visibleTexts())
            if (t.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Null both when the node is absent and when it is not a text, so callers check before using
    // it.
    eng::Text* text(const std::string& name) const { return dynamic_cast<eng::Text*>(named(name)); }
    // A child of the page by name, seen or not (a picture about to fade in has no alpha).
    eng::Node* pageChild(const std::string& name) const {
        // Looks at direct children only. The pointer belongs to the page group and is good only
        // while that page is up.
        if (auto* group = arranger->currentPageGroup())
            for (const auto& child : group->children())
                if (child->name() == name) return child.get();
        return nullptr;
    }
    // The QR code painted from the picture the image service sent.
    const eng::Node* qrImage() const { return named("qrcode.png"); }
};

TEST_F(Profile, OnlyATilesIconOpensItsViewAndTheMenuClearsTheChoice) {
    struct Tile {
        int view;
        std::string label;
    };
    const Tile tiles[] = {
        {1, dict("menu_accounting")}, {2, dict("menu_password")}, {3, "QR-code"}, {4, "QR ผู้แนะนำ"}};
    for (const auto& tile : tiles) {
        // 9 belongs to no tile, so finding the value empty after opening proves that the menu
        // cleared it.
        jvar.account_menu = 9;
        go("A_Profile");
        EXPECT_FALSE(jvar.account_menu) << "the menu starts without a choice";
        // The tap does land on the label, so the unchanged page shows that the label is not part
        // of the tile's touch area.
        ASSERT_TRUE(fx.tap(tile.label)) << tile.label;
        fx.advance(300);
        EXPECT_EQ(page(), "A_Profile") << "the label of tile " << tile.view << " reacted";
        EXPECT_FALSE(jvar.account_menu);

        openView(tile.view);
        // The icon's number is what the account page goes by to pick its view.
        EXPECT_EQ(jvar.account_menu, tile.view);
        ASSERT_TRUE(fx.tap("เมนู"));
        fx.advance(300);
        EXPECT_EQ(page(), "A_Profile");
    }
}

TEST_F(Profile, MemberDetailsLeaveOutTheLinesOfAbsentFields) {
    // Not used by name again: it is built for its effect on the stage's text measuring and has to
    // live as long as the checks.
    eng::Renderer renderer(fx.stage);  // real text measurement: the lines are set as drawn
    struct Case {
        const char* what;
        void (*change)(MemberProfile&);
        // Whether each line is expected. An empty OldID counts as absent, because there would be
        // nothing to draw as a barcode.
        bool phone, email, barcode;
    };
    const Case cases[] = {
        {"without Phone", [](MemberProfile& m) { m.Phone.reset(); }, false, true, true},
        {"without Email", [](MemberProfile& m) { m.Email.reset(); }, true, false, true},
        {"without OldID", [](MemberProfile& m) { m.OldID.reset(); }, true, true, false},
        {"with an empty OldID", [](MemberProfile& m) { m.OldID = ""; }, true, true, false},
        {"all present", [](MemberProfile&) {}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the full record each round; otherwise the field removed in the round before
        // would still be missing.
        jvar.member = somchai();
        c.change(jvar.member);
        openView(1);
        EXPECT_TRUE(fx.showsText("สมชาย ใจดี"));
        EXPECT_TRUE(fx.showsText("ID : 6100001"));
        EXPECT_EQ(fx.showsText("Phone : 0812345678"), c.phone);
        // Paired with the exact line above: present means the right value, absent means not even
        // the label.
        EXPECT_EQ(showsLineStarting("Phone : "), c.phone);
        EXPECT_EQ(fx.showsText("Email : somchai@example.com"), c.email);
        EXPECT_EQ(showsLineStarting("Email : "), c.email);
        EXPECT_EQ(fx.showsText("Member Code"), c.barcode);
        // Exactly one of the two shows: the code's heading, or the request to ask the staff for a
        // barcode.
        EXPECT_EQ(fx.showsText("กรุณาติดต่อประชาสัมพันธ์เพื่อรับบาร์โคด"), !c.barcode);
        eng::Text* bars = text("memberCode");
        ASSERT_EQ(bars != nullptr, c.barcode);
        if (bars) {
            // The code is OldID between two asterisks, so 12345 is set as *12345* in the barcode
            // font.
            EXPECT_EQ(bars->text(), "*12345*");
            EXPECT_EQ(bars->font(), "fre3of9x");
        }
        EXPECT_TRUE(fx.showsImage("assets/avatar-sample.jpg"));
    }
}

TEST_F(Profile, ALongThaiNameAndALongAddressStayOnTheScreen) {
    eng::Renderer renderer(fx.stage);  // real text measurement
    // Changed before the view opens, because the lines are laid out when it is built.
    jvar.member.Name = "นางสาวประภาพรรณ ศรีสุวรรณภูมิวัฒนากุลเจริญยิ่ง";
    jvar.member.Email = "prapapan.srisuwannaphum.wattanakul@department-store-example.co.th";
    jvar.member.Phone = "081-234-5678";
    openView(1);
    for (const char* name : {"memberName", "memberEmail", "memberPhone", "memberId"}) {
        eng::Text* line = text(name);
        ASSERT_NE(line, nullptr) << name;
        const eng::Rect box = line->contentBounds();
        EXPECT_GE(box.left(), 100) << name << " runs into the avatar";
        EXPECT_LE(box.right(), conW) << name << " runs off the screen";
        // Half a unit of slack for rounding in the measured width.
        EXPECT_LE(line->measured().width, line->boxWidth() + 0.5) << name;
    }
    // A short line keeps its size; a long name is made smaller before it is cut; a long
    // address goes on over a second line at its size, clear of the member code below.
    EXPECT_EQ(text("memberPhone")->fontSize(), 16);
    // The name's size may fall from 20 to 70 percent of it, which is 14; the 0.01 below absorbs
    // floating-point error.
    EXPECT_LT(text("memberName")->fontSize(), 20);
    EXPECT_GE(text("memberName")->fontSize(), 20 * 0.7 - 0.01);
    eng::Text* email = text("memberEmail");
    EXPECT_EQ(email->fontSize(), 16);
    // More than one and a half line heights can only mean that the address broke onto a second
    // line.
    EXPECT_GT(email->measured().height, 1.5 * email->lineHeight());
    // Vertical order is phone, address, member code. The address may touch the phone line by less
    // than one unit but must end above the code's label.
    EXPECT_GT(email->contentBounds().top(), text("memberPhone")->contentBounds().bottom() - 1);
    EXPECT_LT(email->contentBounds().bottom(), text("memberCodeLabel")->contentBounds().top());
}

TEST_F(Profile, ThePasswordFieldsAreEmptiedAfterEveryReply) {
    // The three ways a request can end: JSON that decodes, a body that does not, and no answer at
    // all. The reply field of a case is used for the first one only.
    enum class Answer { Reply, Unreadable, NetworkFailure };
    struct Case {
        const char* what;
        Answer answer;
        json reply;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {"success", Answer::Reply, {{"status", "success"}}, "Complete", "อัพเดทข้อมูลเรียบร้อยแล้ว"},
        {"refusal", Answer::Reply, {{"status", "fail"}}, "error", "กรอกข้อมูลไม่ถูกต้อง"},
        {"a reply with no status", Answer::Reply, json::array(), "error", "กรอกข้อมูลไม่ถูกต้อง"},
        {"a reply that cannot be read", Answer::Unreadable, {}, "error", "กรอกข้อมูลไม่ถูกต้อง"},
        {"network failure", Answer::NetworkFailure, {}, "error", "กรอกข้อมูลไม่ถูกต้อง"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openView(2);
        fillPasswords("velora123", "n3w-Secret", "n3w-Secret");
        // fx.sent counts over the whole test, so each round compares with the count just before
        // its own tap.
        const std::size_t before = fx.sent("change_pwd");
        ASSERT_TRUE(fx.tap("เปลี่ยนรหัส"));
        ASSERT_EQ(fx.sent("change_pwd"), before + 1);
        EXPECT_EQ(sentField("change_pwd", "memberid"), "6100001");
        EXPECT_EQ(sentField("change_pwd", "oldpwd"), "velora123");
        EXPECT_EQ(sentField("change_pwd", "newpwd1"), "n3w-Secret");
        EXPECT_EQ(sentField("change_pwd", "newpwd2"), "n3w-Secret");
        if (c.answer == Answer::NetworkFailure)
            ASSERT_TRUE(fx.failNetwork("change_pwd"));
        else if (c.answer == Answer::Unreadable)
            ASSERT_TRUE(fx.replyText("change_pwd", "<html>n3w-Secret</html>", 500));
        else
            ASSERT_TRUE(fx.reply("change_pwd", c.reply));
        fx.advance(1);
        // Set when an alert with the case's title turns up; other alerts are closed without being
        // judged.
        bool sawVerdict = false;
        // Closes one alert after another, with a step in between so that one waiting behind it can
        // come up.
        while (fx.alert()) {  // the network failure's offline scene may bring its own
            if (alertTitle() == c.title) {
                sawVerdict = true;
                EXPECT_EQ(alertMessage(), c.message);
                EXPECT_EQ(fx.alert()->buttons, std::vector<std::string>{"ok"});
            }
            fx.native.cancelAlert();
            fx.advance(1);
        }
        // A network failure is the offline scene alone.
        EXPECT_EQ(sawVerdict, c.answer != Answer::NetworkFailure);
        // The fields must be empty after a success, a refusal and a lost connection alike, so no
        // password stays in the form.
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(passwordField(i), nullptr);
            EXPECT_EQ(passwordField(i)->text(), "") << "field " << i;
        }
    }
    // Read after all five rounds. The unreadable reply carries the new password in its body on
    // purpose, so logging a raw reply would be caught here as well as logging the request.
    for (const auto& line : fx.console.lines())
        EXPECT_EQ(line.find("n3w-Secret"), std::string::npos) << "a password reached the console: " << line;
    EXPECT_FALSE(fx.keepsOnThePhone("n3w-Secret"));
    EXPECT_FALSE(fx.keepsOnThePhone("velora123"));
}

// The page does not check for empty fields; the server gives the verdict. The two taps in a row
// also show that a pending request blocks a second one.
TEST_F(Profile, EmptyFieldsAreSentAsTheyAreAndASecondTapWaitsForTheReply) {
    openView(2);
    ASSERT_TRUE(fx.tap("เปลี่ยนรหัส"));
    ASSERT_TRUE(fx.tap("เปลี่ยนรหัส"));
    EXPECT_EQ(fx.sent("change_pwd"), 1u);
    for (const char* name : {"oldpwd", "newpwd1", "newpwd2"})
        EXPECT_EQ(sentField("change_pwd", name), "") << name;
    ASSERT_TRUE(fx.reply("change_pwd", {{"status", "fail"}}));
    fx.advance(1);
    EXPECT_EQ(alertTitle(), "error");
    fx.native.cancelAlert();
    fx.advance(1);
    // After the reply the button works again, which brings the total to 2 and not 3, since the
    // second tap above was dropped and not queued.
    ASSERT_TRUE(fx.tap("เปลี่ยนรหัส"));
    EXPECT_EQ(fx.sent("change_pwd"), 2u);
}

TEST_F(Profile, TheFieldBeingTypedInAndTheButtonStayAboveTheKeyboard) {
    // The y position where the keyboard begins; y grows downwards, so a bottom edge at or below
    // this value is clear of it.
    constexpr double kKeyboardTop = 364;
    openView(2);
    auto* button = named("changePassword");
    ASSERT_NE(button, nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(fx.typeInto(passwordField(i)->placeholder(), "x"));
        // Lets the lift finish before positions are read.
        fx.advance(400);
        EXPECT_LE(passwordField(i)->contentBounds().bottom(), kKeyboardTop) << "field " << i;
        EXPECT_LE(button->contentBounds().bottom(), kKeyboardTop) << "while field " << i << " is edited";
        // Sets the other limit: the form may not rise so far that its heading passes the top edge.
        EXPECT_GE(named("memberName")->contentBounds().top(), 0) << "the heading left the screen";
    }
    // The lifted button takes the tap; the verdict comes with the form back down, and on
    // its way down the screen's foot shows the page's own ground.
    ASSERT_TRUE(fx.tap("เปลี่ยนรหัส"));
    EXPECT_EQ(fx.sent("change_pwd"), 1u);
    // 200 into the way down the page must still be raised, or the check of the foot below would
    // look at a form already at rest.
    fx.advance(200);
    ASSERT_LT(pageY(), 0);
    // Each hit overwrites the one before, so the last node visited at that point is kept. Groups
    // and fully transparent nodes are passed over.
    const eng::Node* atFoot = nullptr;
    fx.stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.node->kind() != eng::NodeKind::Group && v.alpha > 0 && v.bounds.contains(160, 578))
            atFoot = v.node;
    });
    // Climbs from the node towards the root and stops at the page's group. It ends as null when
    // the node belongs to something else or when nothing was found at the foot.
    const eng::Node* owner = atFoot;
    while (owner && owner != arranger->currentPageGroup()) owner = owner->parent();
    EXPECT_TRUE(owner) << "what shows at the foot is not the page's";
    fx.advance(200);
    EXPECT_EQ(pageY(), 0);
}

TEST_F(Profile, TheQrCodeOfTheMemberFadesInOnEveryVisit) {
    // On the second visit the first picture is already on the phone. The page must still download
    // again and start the fade from nothing.
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        openView(3);
        const auto* download = fx.http.findByUrl("/v1/create-qr-code/", true);
        ASSERT_NE(download, nullptr);
        EXPECT_EQ(download->request.url, "http://qr.test/v1/create-qr-code/?size=200x200&data=6100001");
        EXPECT_EQ(download->fileName, "qrcode.png");
        EXPECT_EQ(download->dir, eng::BaseDir::Temporary);
        // In round two this also proves that the file kept from round one is not shown while the
        // new one is on its way.
        EXPECT_EQ(qrImage(), nullptr) << "shown before it arrived";
        // The picture differs per visit, made with 201 and then 202, so the file comparison at the
        // end would notice an old one.
        ASSERT_TRUE(fx.http.answerDownload(download->id, qrPicturePng("6100001", 200 + visit)));
        fx.advance(1);
        // Taken from the page's children, because the picture is there with almost no alpha and a
        // search of what is visible could miss it.
        auto* qr = pageChild("qrcode.png");
        ASSERT_NE(qr, nullptr);
        EXPECT_LT(qr->alpha(), 0.1) << "not faded in";
        // Between 0.2 and 0.8 here shows a gradual fade. After 300 more, 551 steps from the reply,
        // the picture must be fully opaque.
        fx.advance(250);
        EXPECT_GT(qr->alpha(), 0.2);
        EXPECT_LT(qr->alpha(), 0.8);
        fx.advance(300);
        EXPECT_EQ(qr->alpha(), 1);
        EXPECT_EQ(fx.files.read("qrcode.png", eng::BaseDir::Temporary), qrPicturePng("6100001", 200 + visit));
    }
}

TEST_F(Profile, AFailedQrDownloadShowsNothingAndSaysSoOnTheConsole) {
    // Lies in the cache under the very name the download uses, so falling back to it would show
    // someone else's code.
    fx.putPicture("qrcode.png");  // another member's, from before
    openView(3);
    const auto* download = fx.http.findByUrl("/v1/create-qr-code/", true);
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(fx.http.answerDownload(download->id, "not found", 404));
    // Longer than the whole fade takes after a good download, so a picture that was merely late
    // would be visible by now.
    fx.advance(600);
    EXPECT_EQ(qrImage(), nullptr);
    EXPECT_TRUE(fx.console.contains("Network error - download failed"));
    // The failure is told on the console alone; the member gets no alert.
    EXPECT_FALSE(fx.alert());
}

TEST_F(Profile, TheReferrerPageAsksForTheMembersIdAndALoadErrorIsAnAlert) {
    // The & and = must arrive escaped, as %26 and %3D. Unescaped, the address would carry a second
    // parameter x and a shortened id.
    jvar.member.ID = "6100001&x=1";  // whatever the record holds stays one value
    openView(4);
    auto* view = dynamic_cast<eng::WebView*>(named("referrerPage"));
    ASSERT_NE(view, nullptr);
    // The web page has to fit between the bar above and the one at the foot, so that the menu
    // button can still be reached.
    EXPECT_EQ(view->contentBounds().top(), arranger->topOffset());
    EXPECT_LE(view->contentBounds().bottom(), conH - 30) << "under the foot bar";
    // The load is looked up after a step has run, as the view does not have to send it at once.
    fx.advance(1);
    const auto* load = fx.http.findByUrl("/velora/qrcode/index.php", true);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->request.url, "http://store.test/velora/qrcode/index.php?idmember=6100001%26x%3D1");
    EXPECT_TRUE(fx.console.contains("You are visiting: http://store.test/velora/qrcode/index.php"));
    EXPECT_TRUE(fx.console.contains("The event.type is other"));

    // The alert repeats the text of the network error as it came, under a fixed title.
    ASSERT_TRUE(fx.http.fail(load->id, "Could not connect to server"));
    fx.advance(1);
    ASSERT_TRUE(fx.alert());
    EXPECT_EQ(alertTitle(), "Error!");
    EXPECT_EQ(alertMessage(), "Could not connect to server");
    EXPECT_EQ(fx.alert()->buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(fx.pressAlert("OK"));
    // The failed load must not leave the page stuck: the foot menu still leads back.
    ASSERT_TRUE(fx.tap("เมนู"));
    fx.advance(300);
    EXPECT_EQ(page(), "A_Profile");
}

}  // namespace
}  // namespace velora::testing
