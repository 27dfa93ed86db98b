// The start-up sequence, the version gate, the splash scene's roads, the push handler,
// the back key and the small scenes around them.
#include <fstream>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "class/myapp.h"
#include "lib/jvar.h"

namespace velora {
namespace {

using nlohmann::json;
using testing::AppFixture;

// Neither service call is answered here, which is why exactly two requests exist and no scene is
// shown. What is checked is the state that start() reaches by itself.
TEST(StartUp, TheNineStepsInOrder) {
    AppFixture f;
    f.launch();
    const auto& lines = f.console.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "DB Connect..");

    // Steps 6 and 8: the picture list, then the version check.
    const auto& sent = f.http.requests();
    // An assertion rather than an expectation, because the lines below index both requests.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].field("service"), "GetImageUrl");
    EXPECT_EQ(sent[0].field("module"), "");
    EXPECT_EQ(sent[1].field("service"), "CheckVersion");
    EXPECT_EQ(sent[1].field("versions"), "4.1.1");
    EXPECT_EQ(sent[1].request.url, "http://service.test/api/webservice.php");

    EXPECT_EQ(myapp.version, "4.1.1");
    EXPECT_EQ(myapp.mainFont, "ThaiSansNeue-Regular");
    EXPECT_EQ(myapp.mainFontBold, "ThaiSansNeue-Light");
    EXPECT_EQ(myapp.mainFontSize, 25);
    EXPECT_EQ(myapp.mainFontBoldSize, 30);
    EXPECT_EQ(myapp.FontBarcode, "fre3of9x");
    EXPECT_EQ(myapp.avatar, "avatar.jpg");
    EXPECT_FALSE(myapp.showMenu);
    EXPECT_EQ(f.stage.canvasWidth(), 320);
    EXPECT_EQ(f.stage.canvasHeight(), 580);
    EXPECT_EQ(f.native.statusBar(), eng::StatusBarMode::Hidden);
    EXPECT_TRUE(f.push.started());
    EXPECT_EQ(f.push.appId(), f.config.push_app_id);

    // Step 9 on an empty database.
    EXPECT_EQ(myapp.lang, "th");
    // The default is also written back, so the database holds "th" after a first start without any
    // choice by the member.
    EXPECT_EQ(f.app->db().GET_DATA("lang"), "th");
    EXPECT_EQ(f.scene(), "");  // nothing until the version reply
}

TEST(StartUp, StoredLanguageIsKept) {
    AppFixture f;
    // Stored before launch, because the language is read during start-up; a later write would not
    // be seen by this check.
    f.store("lang", "en");
    f.launch();
    EXPECT_EQ(myapp.lang, "en");
}

// Walks through the possible version answers. A successful reply passes with the number 1 and
// leads to the version scene with the number 0. A reply that is not a success, not an object or
// not JSON also leads to the version scene, even if it carries Staus 1.
TEST(StartUp, VersionReplyTable) {
    struct Case {
        const char* name;
        std::optional<json> reply;  // nullopt: network failure
        const char* body;           // used when set instead of reply
        std::string scene;
        bool versionPass;
    };
    // Staus must be the number itself: the text "1", a missing value and 2 match neither branch,
    // so the app stays without a scene.
    const Case cases[] = {
        {"passes", json{{"status", "success"}, {"Staus", 1}}, nullptr, "title", true},
        {"refused", json{{"status", "success"}, {"Staus", 0}}, nullptr, "version", false},
        {"Staus as text", json{{"status", "success"}, {"Staus", "1"}}, nullptr, "", false},
        {"Staus missing", json{{"status", "success"}}, nullptr, "", false},
        {"Staus 2", json{{"status", "success"}, {"Staus", 2}}, nullptr, "", false},
        {"fail", json{{"status", "fail"}, {"Staus", 1}}, nullptr, "version", false},
        {"no status", json{{"Staus", 1}}, nullptr, "version", false},
        {"a list", json::array(), nullptr, "version", false},
        // The call layer's offline scene is the true dead end; the check keeps it.
        {"network failure", std::nullopt, nullptr, "offline", false},
        {"not JSON", std::nullopt, "<html>503</html>", "version", false},
    };
    // A new fixture per row gives each case its own database, clock and request list, so no scene
    // or stored key carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        f.launch();
        // The body is tested first because the "not JSON" row also has no reply value; in the
        // other order it would be played as a network failure.
        if (c.body)
            ASSERT_TRUE(f.replyText("CheckVersion", c.body));
        else if (c.reply)
            ASSERT_TRUE(f.reply("CheckVersion", *c.reply));
        else
            ASSERT_TRUE(f.failNetwork("CheckVersion"));
        // Long enough for the slowest change in the table, the 1000 ms one to the title; the
        // version scene needs 800 ms.
        f.advance(1000);
        EXPECT_EQ(f.scene(), c.scene);
        EXPECT_EQ(f.console.contains("Version pass"), c.versionPass);
    }
}

// Runs once per platform, since both the badge picture and the address it opens depend on the
// platform name given to the fixture.
TEST(StartUp, VersionSceneBadgeOpensThisPlatformsStorePage) {
    for (std::string platform : {"android", "ios"}) {
        SCOPED_TRACE(platform);
        AppFixture f(platform);
        f.launch();
        f.reply("CheckVersion", {{"status", "success"}, {"Staus", 0}});
        f.advance(799);  // no effect: the scene appears when its 800 ms are over
        EXPECT_FALSE(f.showsText("กรุณาอัพเดทเวอร์ชั่นใหม่"));
        f.advance(1);
        EXPECT_TRUE(f.showsText("กรุณาอัพเดทเวอร์ชั่นใหม่"));
        const char* badge = platform == "android" ? "assets/en-play.png" : "assets/en-ios.png";
        auto images = f.visibleImages(badge);
        // Exactly one badge must be visible before images[0] is read; the check after it rules out
        // the other platform's picture.
        ASSERT_EQ(images.size(), 1u);
        EXPECT_FALSE(f.showsImage(platform == "android" ? "en-ios.png" : "en-play.png"));
        auto box = images[0]->contentBounds();
        EXPECT_DOUBLE_EQ(box.width, 225);
        EXPECT_DOUBLE_EQ(box.height, 75);
        // The touch goes to the middle of the drawn picture, so the test also fails if something
        // covers the badge or its touch area lies elsewhere.
        f.tapAt(box.centerX(), box.centerY());
        EXPECT_EQ(f.opened->opened,
                  std::vector<std::string>{platform == "android" ? f.config.store_page_android
                                                                 : f.config.store_page_ios});
    }
}

TEST(StartUp, NetworkFailureShowsTheOfflineScene) {
    AppFixture f;
    f.launch();
    // Replies are matched by service name, so the version check can be answered first although the
    // picture list was requested before it.
    f.reply("CheckVersion", {{"status", "success"}, {"Staus", 1}});
    f.advance(1000);
    f.failNetwork("GetImageUrl");  // the start-up list, answered late
    f.advance(800);
    EXPECT_EQ(f.scene(), "offline");
    EXPECT_TRUE(f.showsText("ออฟไลน์เซอวิส"));
    f.advance(5000);
    EXPECT_EQ(f.scene(), "offline");  // a dead end, no retry
}

TEST(StartUp, PictureListIsDownloadedIntoThePictureCache) {
    AppFixture f;
    f.launch();
    // The ids come as text in one row and as a number in another; "7" and 8 both turn into file
    // names, 7.png and 8.png. The other two rows have an id that would climb out of the folder and
    // no id at all.
    f.reply("GetImageUrl", json::array({
                               {{"id", "7"}, {"url", "http://store.test/p/7.png"}},
                               {{"id", 8}, {"url", "http://store.test/p/8.png"}},
                               {{"id", "../escape"}, {"url", "http://store.test/p/x.png"}},
                               {{"url", "http://store.test/p/no-id.png"}},
                           }));
    EXPECT_TRUE(f.console.contains("Download file http://store.test/p/7.png"));
    std::vector<const eng::FakeRequest*> downloads;
    // Downloads share the request list with the service calls and are picked out by their flag, in
    // the order they were started.
    for (const auto& r : f.http.requests())
        if (r.isDownload) downloads.push_back(&r);
    ASSERT_GE(downloads.size(), 2u);
    EXPECT_EQ(downloads[0]->fileName, "7.png");
    EXPECT_EQ(downloads[0]->dir, eng::BaseDir::Temporary);
    EXPECT_EQ(downloads[1]->fileName, "8.png");
    ASSERT_TRUE(f.http.answerDownload(downloads[0]->id, "png bytes"));
    EXPECT_TRUE(f.files.exists("7.png", eng::BaseDir::Temporary));
    // A 404 counts as a failed download: it is logged, and no empty 8.png is left behind to pass
    // for a cached picture.
    ASSERT_TRUE(f.http.answerDownload(downloads[1]->id, "", 404));
    EXPECT_TRUE(f.console.contains("Network error - download failed: "));
    EXPECT_FALSE(f.files.exists("8.png", eng::BaseDir::Temporary));
    f.advance(10);
    // The hostile id never became a file outside the cache.
    EXPECT_FALSE(
        std::filesystem::exists(f.files.directory(eng::BaseDir::Temporary).parent_path() / "escape.png"));
}

// A refusal arrives as an object instead of a list, and no download may be started from it.
TEST(StartUp, FailedPictureListDownloadsNothing) {
    AppFixture f;
    f.launch();
    f.reply("GetImageUrl", {{"status", "fail"}});
    for (const auto& r : f.http.requests()) EXPECT_FALSE(r.isDownload);
}

// What a member sees of the splash at one moment: nothing, all of it, all of it fading,
// or part of it sliding off the screen.
std::string splashSeen(const AppFixture& f) {
    // Keeps the background as it is drawn, with its resulting alpha and its bounds, because the
    // answers below are read from those two values.
    std::optional<eng::VisibleNode> ground;
    bool logo = false, name = false;
    f.stage.forEachVisible([&](const eng::VisibleNode& v) {
        // Nodes that are fully transparent or have no area are skipped, so a splash that has
        // finished fading counts as nothing.
        if (v.alpha <= 0 || v.bounds.empty()) return;
        if (v.node->kind() == eng::NodeKind::Image) {
            const auto& file = static_cast<const eng::Image*>(v.node)->file();
            if (file == "assets/bg_main.png") ground = v;
            logo = logo || file == "logo.png";
        }
        name = name || (v.node->kind() == eng::NodeKind::Text &&
                        static_cast<const eng::Text*>(v.node)->text() == "VELORA APPLICATION");
    });
    if (!ground) return "-";
    // Tested before the logo and the name, because during a slide those may already have left the
    // screen, which would otherwise read as "part". The full width is 320, the width of the
    // canvas.
    if (ground->bounds.width < 320) return "sliding";
    if (!logo || !name) return "part";
    return ground->alpha < 1 ? "fading" : "shown";
}

// Samples the splash every 100 ms along its three ways out. Without a session the cut comes at
// 1000 ms and the wait ends at 2000 ms, so the samples from 1000 to 2000 give 11 times "shown".
// Those at 2100 and 2200 are "fading", and at 2300 the fade is over.
TEST(StartUp, TheSplashIsSeenForItsWholeTimeOnEachRoad) {
    struct Case {
        const char* name;
        bool firstStart;
        bool session;
        // The splash every 100 ms from the passing version reply: "-" nothing, "shown",
        // "fading" (cross-fade out) or "sliding" (slide to the left).
        std::vector<std::string> seen;
        std::string next;
    };
    // These two helpers spell out a timeline in runs: repeat(2, "-") gives two empty samples, and
    // join puts the runs one after another.
    auto repeat = [](int n, const char* what) { return std::vector<std::string>(n, what); };
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // The change to the splash is a cut after 1000 ms; then its own wait, then its way out.
    const Case cases[] = {
        {"no session: 1000 ms, then a cross-fade of 300 ms", false, false,
         join({repeat(10, "-"), repeat(11, "shown"), repeat(2, "fading"), repeat(2, "-")}), "sclogin"},
        {"stored session: 300 ms, then a slide of 300 ms", false, true,
         join({repeat(10, "-"), repeat(4, "shown"), repeat(2, "sliding"), repeat(2, "-")}), "view.home"},
        {"first start: 1300 ms, then a slide of 1300 ms", true, false,
         join({repeat(10, "-"), repeat(14, "shown"), repeat(12, "sliding"), repeat(2, "-")}), "sclogin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        // A missing first_load key is what marks a first start, so that row stores nothing.
        if (!c.firstStart) f.store("first_load", "true");
        if (c.session) f.store("member_id", "6100001");
        // The stores above must come first, since the title scene reads the keys and picks its
        // road from them.
        f.launchToTitle();
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < c.seen.size(); ++i) {
            // The first sample is taken at 0 ms, right after the version reply, so sample i
            // belongs to i times 100 ms.
            if (i > 0) f.advance(100);
            seen.push_back(splashSeen(f));
        }
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(f.scene(), c.next);
        EXPECT_FALSE(f.scenes.exists("title"));  // removed once hidden
    }
}

// The first start wins over a stored session: the member id is present, yet the app goes to the
// login and never asks for member_info.
TEST(StartUp, TitleFirstStartGoesToLoginEvenWithSessionKeys) {
    AppFixture f;
    f.store("member_id", "6100001");
    f.launchToTitle();
    EXPECT_EQ(f.scene(), "title");
    // The mark is written as soon as the title is opened, not when the splash ends, so the next
    // start already counts as a later one.
    EXPECT_EQ(f.app->db().GET_DATA("first_load"), "true");
    // 1000 ms for the change to the title and 1300 ms for the first-start wait; the slide begins
    // at that moment.
    f.advance(1000 + 1300);
    EXPECT_EQ(f.scene(), "sclogin");
    EXPECT_EQ(f.sent("member_info"), 0u);
    // Half of the 1300 ms slide: the login is still coming in from the right while the title has
    // moved past the left edge.
    f.advance(650);  // halfway through a slide to the left
    ASSERT_TRUE(f.sceneView("sclogin"));
    EXPECT_GT(f.sceneView("sclogin")->x(), 0);
    EXPECT_LT(f.sceneView("sclogin")->x(), 320);
    EXPECT_LT(f.sceneView("title")->x(), 0);
}

TEST(StartUp, TitleWithoutSessionCrossFadesToLogin) {
    AppFixture f;
    f.store("first_load", "true");
    f.launchToTitle();
    // The change to the title and then the wait used without a session, 1000 ms each.
    f.advance(1000 + 1000);
    EXPECT_EQ(f.scene(), "sclogin");
    // Halfway through, the login is partly transparent; its x of 0 tells this fade from a slide.
    f.advance(150);  // a cross-fade of 300 ms
    EXPECT_GT(f.sceneView("sclogin")->alpha(), 0);
    EXPECT_LT(f.sceneView("sclogin")->alpha(), 1);
    EXPECT_DOUBLE_EQ(f.sceneView("sclogin")->x(), 0);
}

TEST(StartUp, SplashOvertakenByTheOfflineSceneTakesNoRoad) {
    AppFixture f;
    f.store("first_load", "true");
    f.launchToTitle();
    // Halfway through the change to the title, before the splash's own wait has begun. The 5000 ms
    // that follow outlast every wait in the table above, so a leftover timer would show up as a
    // scene other than offline.
    f.advance(500);
    f.app->gotoScene("offline", eng::SceneEffect::None, 800);
    f.advance(5000);
    EXPECT_EQ(f.scene(), "offline");
}

// The stored keys fill MemberInfo at once, and the main scene opens while member_info is still
// unanswered, so a slow service does not hold up the start.
TEST(StartUp, TitleRestoresAStoredSessionWithoutWaitingForMemberInfo) {
    AppFixture f;
    f.store("first_load", "true");
    f.store("member_id", "6100001");
    f.store("member_name", "สมชาย ใจดี");
    f.store("member_oid", "12345");
    f.store("member_CusType", "ServicePoint");
    f.launchToTitle();
    EXPECT_EQ(myapp.MemberInfo.id, "6100001");
    EXPECT_EQ(myapp.MemberInfo.name, "สมชาย ใจดี");
    EXPECT_EQ(myapp.MemberInfo.oid, "12345");
    EXPECT_EQ(myapp.MemberInfo.CusType, "ServicePoint");
    // Guards the dereference on the next line, because pending() returns null when no such call is
    // waiting.
    ASSERT_TRUE(f.pending("member_info"));
    EXPECT_EQ(f.pending("member_info")->field("memberid"), "6100001");
    f.advance(1000 + 300);
    EXPECT_EQ(f.scene(), "view.home");
    f.advance(150);  // a slide to the left of 300 ms
    EXPECT_GT(f.sceneView("view.home")->x(), 0);
    EXPECT_LT(f.sceneView("view.home")->x(), 320);
    // The reply arrives after the main scene is up and still fills `member`, Line too.
    f.reply("member_info", {{"status", "success"},
                            {"memberinfo",
                             {{"ID", "6100001"},
                              {"OldID", "12345"},
                              {"Line", "somchai.j"},
                              {"Name", "สมชาย ใจดี"},
                              {"Phone", "0812345678"}}}});
    EXPECT_EQ(jvar.member.OldID, "12345");
    EXPECT_EQ(jvar.member.Line, "somchai.j");
    EXPECT_EQ(jvar.member.Phone, "0812345678");
}

// A refused reply leaves jvar.member empty and does not stop the move to the main scene, which
// rests on the stored keys alone.
TEST(StartUp, FailedMemberInfoOnRestoreChangesNothing) {
    AppFixture f;
    f.store("first_load", "true");
    f.store("member_id", "6100001");
    f.launchToTitle();
    f.reply("member_info", {{"status", "fail"}});
    EXPECT_FALSE(jvar.member.ID);
    f.advance(1000 + 300);
    EXPECT_EQ(f.scene(), "view.home");
}

TEST(StartUp, BackKeyAsksBeforeQuittingOnAndroidOnly) {
    AppFixture f;
    f.launchToTitle();
    // True means that the app has taken the key and the system should not act on it; on iOS the
    // same press returns false and opens no alert.
    EXPECT_TRUE(f.system.pressBack());
    auto alert = f.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "ออกจากโปรแกรม");
    EXPECT_EQ(alert->message, "คุณต้องการออกจากโปรแกรมหรือไม่ ");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"ใช่", "ไม่"}));
    EXPECT_TRUE(f.pressAlert("ไม่"));
    // Answering no leaves the running start-up untouched: the first-start splash ends after its
    // usual 2300 ms.
    f.advance(1000 + 1300);
    EXPECT_FALSE(f.system.exitRequested());
    EXPECT_EQ(f.scene(), "sclogin");

    EXPECT_TRUE(f.system.pressBack());
    EXPECT_TRUE(f.pressAlert("ใช่"));
    // Quitting comes 1000 ms after the yes, so at 999 ms nothing has been requested yet.
    f.advance(999);
    EXPECT_FALSE(f.system.exitRequested());
    f.advance(1);
    EXPECT_TRUE(f.system.exitRequested());

    // A second app beside the first one; each fixture makes its own data folder, so they do not
    // share a database.
    AppFixture ios("ios");
    ios.launchToTitle();
    EXPECT_FALSE(ios.system.pressBack());
    EXPECT_FALSE(ios.alert());
}

// The data decides the alert. A discount comes before a pressed button, data with neither stays
// silent, and a push without data shows its message under a general title.
TEST(StartUp, PushNotifications) {
    struct Case {
        const char* name;
        std::optional<json> data;
        std::optional<std::string> title;
        std::string message;
    };
    const Case cases[] = {
        {"discount", json{{"discount", "20%"}}, "Discount!", "Sale today"},
        {"discount wins", json{{"discount", 1}, {"actionSelected", "b1"}}, "Discount!", "Sale today"},
        {"button", json{{"actionSelected", "id7"}}, "Button Pressed!", "ButtonID:id7"},
        {"neither", json{{"other", 1}}, std::nullopt, ""},
        {"no data", std::nullopt, "VELORA Push Message", "Sale today"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        f.launchToTitle();
        f.push.deliver("Sale today", c.data, true);
        // Delivery goes through the loop, so the clock has to move before the alert can be looked
        // for.
        f.advance(1);
        auto alert = f.alert();
        // Stops here if an alert is missing or unexpected; the silent row then leaves by the
        // continue below, before the alert is read.
        ASSERT_EQ(alert.has_value(), c.title.has_value());
        if (!alert) continue;
        EXPECT_EQ(alert->title, *c.title);
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
    }
}

TEST(StartUp, DatabaseClosesOnTheAppExitEvent) {
    AppFixture f;
    f.launch();
    EXPECT_FALSE(f.console.contains("DB Closed"));
    // Closing hangs on the exit event, so the log is checked before and after it.
    f.system.notifyExit();
    EXPECT_TRUE(f.console.contains("DB Closed"));
}

// An unreadable database must not block the start: the file is moved aside, a new one takes its
// place and the defaults are written again.
TEST(StartUp, CorruptDatabaseIsSetAsideAndTheAppStillStarts) {
    AppFixture f;
    auto file = f.files.directory(eng::BaseDir::Documents) / "data.db";
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the app opens the file.
    std::ofstream(file, std::ios::binary) << "garbage that is not a database";
    f.launchToTitle();
    EXPECT_TRUE(f.console.contains("moved it to"));
    EXPECT_EQ(f.scene(), "title");
    EXPECT_EQ(f.app->db().GET_DATA("lang"), "th");
    // Counts names that begin with the prefix, as rfind from position 0 can match nowhere else;
    // exactly one copy may be set aside.
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind("data.db.corrupt-", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1);
}

TEST(StartUp, LogoutSceneDeletesTheSessionAndReturnsToLogin) {
    AppFixture f;
    f.launchWithSession();
    ASSERT_EQ(f.scene(), "view.home");
    // The session keys are gone as soon as the change begins, before the logout scene has fully
    // arrived. The old member id in member_oid is kept on purpose of the check below.
    f.app->gotoScene("logout", eng::SceneEffect::FromRight, 400);
    EXPECT_FALSE(f.app->db().GET_DATA("member_id"));
    EXPECT_FALSE(f.app->db().GET_DATA("member_name"));
    EXPECT_FALSE(f.app->db().GET_DATA("member_token"));
    EXPECT_EQ(f.app->db().GET_DATA("member_oid"), "12345");
    // The way to the login starts 1000 ms after the logout was requested, counting the 400 ms of
    // its own change.
    f.advance(999);
    EXPECT_EQ(f.scene(), "logout");
    f.advance(1);
    EXPECT_EQ(f.scene(), "sclogin");
    // Half of a 400 ms change: the login moves in while the logout scene beneath it stays at x 0.
    f.advance(200);  // from the right, over the logout scene
    EXPECT_GT(f.sceneView("sclogin")->x(), 0);
    EXPECT_LT(f.sceneView("sclogin")->x(), 320);
    EXPECT_DOUBLE_EQ(f.sceneView("logout")->x(), 0);
    f.advance(200);
    EXPECT_FALSE(f.scenes.exists("view.home"));  // destroyed once logout was hidden
}

}  // namespace
}  // namespace velora
