// The main scene: side menu rows by member type, the menu's touch rules, the "Barcode"
// toggle, the member header (QR code, avatar, barcode strip), the picture pre-downloads
// and the logout steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app_fixture.h"
#include "class/myapp.h"
#include "code_pictures.h"
#include "engine/native.h"
#include "engine/widget.h"
#include "lib/jvar.h"
#include "lib/lib_language.h"
#include "view/home_scene.h"

namespace velora {
namespace {

using nlohmann::json;
using testing::AppFixture;

// Each test puts a member in place with enter(), then works the scene through rig and reads it
// through home. The scene manager owns the scene and home is a plain pointer to it, so after
// removeScene() it must not be used until enter() has looked the scene up again.
class HomeViewTest : public ::testing::Test {
protected:
    // Both records are filled before the scene is entered, because the scene starts from them. An
    // empty cusType stands for a member without a type, an empty oldId for a profile that has no
    // old card number yet.
    void enter(std::optional<std::string> cusType = std::nullopt,
               std::optional<std::string> oldId = "A1234567") {
        myapp.MemberInfo = {"M001", "สมชาย ใจดี", oldId, cusType};
        // Emptied first, so that nothing of an earlier visit in the same test survives beside the
        // new OldID.
        jvar.member = {};
        jvar.member.OldID = oldId;
        ASSERT_TRUE(rig.scenes.gotoScene("view.home", eng::SceneEffect::None, 0));
        rig.advance(1);
        // The cast gives null both for a missing scene and for a scene of another class under this
        // name; the next check catches either.
        home = dynamic_cast<HomeScene*>(rig.scenes.find("view.home"));
        ASSERT_NE(home, nullptr);
        ASSERT_NE(home->arranger(), nullptr);
    }
    std::vector<std::string> rowIds() {
        std::vector<std::string> ids;
        for (const auto& r : home->menuRows()) ids.push_back(r.pageId);
        return ids;
    }
    // The canvas point of side-menu row i (under the content layer, left of x = 170).
    void tapRow(int i) { rig.tapAt(85, 280 + 44 * i + 22); }
    // Hands the touch straight to the menu button's handler and waits for the slide to end. The
    // handler is a toggle: the same call with the menu open closes it, so use this only while the
    // menu is closed.
    void openMenu() {
        eng::TouchEvent e;
        e.phase = eng::TouchPhase::Began;
        home->arranger()->JmenuList(e);
        rig.advance(300);
    }
    // The layer rests at 0 with the menu closed, at 170 with it open and at 233 in the wide
    // position that uncovers the barcode strip.
    double layerX() { return home->arranger()->contentLayer()->x(); }
    // The bars (or the plain number) in the barcode strip.
    const eng::Text* stripText() const {
        // Walks the strip depth first and keeps the last text met, so the answer is clear only
        // while the strip holds a single text. Null means no strip or no text in it.
        const eng::Text* found = nullptr;
        std::function<void(const eng::Node&)> walk = [&](const eng::Node& node) {
            if (node.kind() == eng::NodeKind::Text) found = static_cast<const eng::Text*>(&node);
            if (node.isGroup())
                for (const auto& child : static_cast<const eng::Group&>(node).children()) walk(*child);
        };
        if (home->barcodeStrip()) walk(*home->barcodeStrip());
        return found;
    }
    // Gives the first matching download of the whole test, answered or not. After a second visit
    // that can be the first visit's request, so look through pendingRequests() there instead.
    const eng::FakeRequest* download(const std::string& urlPart) {
        for (const auto& r : rig.http.requests())
            if (r.isDownload && r.request.url.find(urlPart) != std::string::npos) return &r;
        return nullptr;
    }
    // Answers one waiting call and returns false when none is left, which lets a test drain a
    // service in a while loop. The advance(0) gives the app its turn before the caller looks at
    // the result, without moving the clock.
    bool answerService(const std::string& service, const json& reply) {
        const auto* r = rig.pendingService(service);
        if (!r) return false;
        bool ok = rig.http.answerJson(r->id, reply);
        rig.advance(0);
        return ok;
    }

    AppFixture rig{AppFixture::kStarted};
    HomeScene* home = nullptr;
};

// The type must match exactly: "servicepoint" in small letters gets the six rows of an ordinary
// member. Without "a_market" the logout row moves up from index 6 to 5, which the logout test
// relies on.
TEST_F(HomeViewTest, ServicePointMembersSeeSevenRowsOthersSix) {
    enter("ServicePoint");
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"dashboard", "A_Profile", "a_vouchers", "A_MemoryCard",
                                                  "a_market", "shop", "logout"}));
    EXPECT_EQ(home->sideMenu()->numRows(), 7);
    // The old scene has to be gone before the next enter(), so that the rows are built again for
    // the new member type.
    rig.scenes.removeScene("view.home");
    rig.advance(1);

    for (std::optional<std::string> type :
         {std::optional<std::string>("Member"), std::optional<std::string>(),
          std::optional<std::string>("servicepoint")}) {
        enter(type);
        EXPECT_EQ(home->sideMenu()->numRows(), 6) << type.value_or("(none)");
        const auto ids = rowIds();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "a_market"), 0);
        rig.scenes.removeScene("view.home");
        rig.advance(1);
    }
}

// Row 2 is touched at y = 280 + 44 * 2 + 22 = 390. Choosing a row also closes the menu, which is
// why openMenu() can be called again right after it.
TEST_F(HomeViewTest, RowsOpenTheirPagesOnlyWhileTheMenuIsOpen) {
    enter();
    EXPECT_EQ(home->arranger()->currentPageId(), "dashboard");
    openMenu();
    tapRow(2);  // บัตรกำนัล
    EXPECT_EQ(home->arranger()->currentPageId(), "a_vouchers");
    EXPECT_FALSE(myapp.showMenu);

    // Closing: the layer is still sliding back when the row is touched.
    openMenu();
    // The menu is open here, so this second call of the toggle starts the closing slide.
    eng::TouchEvent e;
    e.phase = eng::TouchPhase::Began;
    home->arranger()->JmenuList(e);
    rig.advance(50);
    // Rows are touched at x = 85. With the layer's edge still beyond 105 the row is in plain
    // reach, so a refused touch can only come from the menu's state and not from the layer
    // covering the row.
    ASSERT_GT(layerX(), 85 + 20) << "the row must still be uncovered for this check";
    tapRow(1);
    // Still the page chosen before; row 1 would have changed it.
    EXPECT_EQ(home->arranger()->currentPageId(), "a_vouchers");
    EXPECT_FALSE(rig.native.topAlert());
}

TEST_F(HomeViewTest, BarcodeButtonUncoversTheStripAndGoesBack) {
    enter();
    // The strip is built when the member_info reply arrives, so the reply has to come before
    // anything is measured.
    ASSERT_TRUE(
        answerService("member_info", json{{"status", "success"}, {"memberinfo", {{"OldID", "A1234567"}}}}));
    ASSERT_NE(home->barcodeStrip(), nullptr);
    const eng::Text* bars = stripText();
    const eng::Node* white = nullptr;
    for (const auto& child : home->barcodeStrip()->children())
        if (child->kind() == eng::NodeKind::Rect) white = child.get();
    ASSERT_NE(white, nullptr);
    ASSERT_NE(bars, nullptr);
    // The asterisks are the start and stop characters of Code 39; a scanner needs them around the
    // number.
    EXPECT_EQ(bars->text(), "*A1234567*");
    EXPECT_EQ(bars->font(), "fre3of9x");
    // The turn is on the group around the text, not on the text itself, so the box has to be read
    // in canvas coordinates.
    EXPECT_DOUBLE_EQ(bars->parent()->rotation(), -90);
    const eng::Rect strip = white->contentBounds();
    EXPECT_NEAR(bars->contentBounds().centerX(), 200, 0.01);
    // Turned, the bars' box lies inside the strip with room to spare on all sides.
    const eng::Rect box = bars->contentBounds();
    EXPECT_GT(box.left(), strip.left());
    // The wide layer begins at 233, so of the strip's 170 to 240 only the first 63 points are
    // uncovered. The bars must end before 228 to leave a blank margin of 5 beside them.
    EXPECT_LT(box.right(), 233 - 5) << "under the layer's edge in the wide position";
    EXPECT_GT(box.top(), strip.top());
    EXPECT_LT(box.bottom(), strip.bottom());
    EXPECT_DOUBLE_EQ(strip.x, 170);
    EXPECT_DOUBLE_EQ(strip.right(), 240);
    EXPECT_DOUBLE_EQ(strip.bottom(), 580);
    // No sliver of white above the closed layer: the strip begins below the status bar and
    // no higher than the navigation bar's grey.
    EXPECT_GE(strip.y, 20);
    EXPECT_GE(strip.y, home->arranger()->aui().top());

    rig.tapAt(85, 160);  // "Barcode" with the menu closed: covered by the page, nothing moves
    rig.advance(300);
    EXPECT_DOUBLE_EQ(layerX(), 0);
    openMenu();
    // The point lies above the first menu row, which begins at 280. Pressing is enough to move the
    // layer: from 170 to 233, and with the next press back to 170.
    rig.touchDown(85, 160);
    rig.advance(300);
    EXPECT_DOUBLE_EQ(layerX(), 233);
    rig.touchDown(85, 160);
    rig.advance(300);
    EXPECT_DOUBLE_EQ(layerX(), 170);
}

// Neither record holds the old card number here, so the one in the strip can only have come from
// the reply.
TEST_F(HomeViewTest, StripFromTheSceneOwnReplyWhenTheProfileHasNotArrivedYet) {
    enter(std::nullopt, std::nullopt);
    ASSERT_TRUE(
        answerService("member_info", json{{"status", "success"}, {"memberinfo", {{"OldID", "12345"}}}}));
    ASSERT_NE(home->barcodeStrip(), nullptr);
    ASSERT_NE(stripText(), nullptr);
    EXPECT_EQ(stripText()->text(), "*12345*");
}

// Two separate conditions: a successful reply that lacks OldID gives no strip, and neither does a
// failed reply, even though enter() has put A1234567 in both records.
TEST_F(HomeViewTest, NoStripWithoutTheOldCardNumberOrASuccessfulReply) {
    enter(std::nullopt, std::nullopt);
    ASSERT_TRUE(answerService("member_info", json{{"status", "success"}, {"memberinfo", json::object()}}));
    EXPECT_EQ(home->barcodeStrip(), nullptr);
    rig.scenes.removeScene("view.home");
    rig.advance(1);
    enter();
    ASSERT_TRUE(answerService("member_info", json{{"status", "fail"}}));
    EXPECT_EQ(home->barcodeStrip(), nullptr);
}

TEST_F(HomeViewTest, QrCodeOrTheAvatarInTheHeader) {
    enter();
    const auto* qr = download("/v1/create-qr-code/");
    ASSERT_NE(qr, nullptr);
    // The code carries the member's id, the M001 set by enter(), and not the old card number.
    EXPECT_EQ(qr->request.url, "http://qr.test/v1/create-qr-code/?size=200x200&data=M001");
    EXPECT_EQ(qr->fileName, "userQRcode.png");
    EXPECT_EQ(qr->dir, eng::BaseDir::Temporary);
    ASSERT_TRUE(rig.http.answerDownload(qr->id, testing::qrPicturePng("M001")));
    rig.advance(0);
    // The flags gather over all visible nodes, so each tells whether the picture is shown anywhere
    // on the stage.
    bool qrShown = false, avatarShown = false;
    rig.stage.forEachVisible([&](const eng::VisibleNode& v) {
        qrShown |= v.node->name() == "userQRcode.png";
        avatarShown |= v.node->name() == "avatar";
    });
    EXPECT_TRUE(qrShown);
    EXPECT_FALSE(avatarShown);

    // Another visit whose download fails: the avatar, never the file left from before.
    rig.scenes.removeScene("view.home");
    rig.advance(1);
    enter();
    // Looked for among the waiting requests, since download() would return the first visit's
    // request, already answered.
    const eng::FakeRequest* again = nullptr;
    for (const auto* r : rig.http.pendingRequests())
        if (r->isDownload && r->fileName == "userQRcode.png") again = r;
    ASSERT_NE(again, nullptr);
    // The first visit's userQRcode.png was saved under the same name, so this failure shows that
    // the scene goes by the outcome of its own download and not by the file's presence.
    rig.http.fail(again->id);
    rig.advance(0);
    qrShown = avatarShown = false;
    rig.stage.forEachVisible([&](const eng::VisibleNode& v) {
        qrShown |= v.node->name() == "userQRcode.png";
        avatarShown |= v.node->name() == "avatar";
    });
    EXPECT_FALSE(qrShown);
    EXPECT_TRUE(avatarShown);
    EXPECT_TRUE(rig.console.contains("Network error - download failed: "));
}

TEST_F(HomeViewTest, StampAndPromotionPicturesArePreDownloaded) {
    enter();
    // The second id holds a slash. Encoded as %2F it stays one segment of the address instead of
    // climbing a directory.
    ASSERT_TRUE(
        answerService("GetStampSum", json::parse(R"([{"StampID":"S1","Remain":3},{"StampID":"../x"}])")));
    const auto* stamp = download("/velora/app/img/S1.png");
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->request.url, "http://store.test/velora/app/img/S1.png");
    EXPECT_EQ(stamp->fileName, "S1.png");
    EXPECT_EQ(stamp->dir, eng::BaseDir::Temporary);
    // A hostile id neither leaves the address path nor names a file outside the cache.
    const auto* hostile = download("/velora/app/img/..%2Fx.png");
    ASSERT_NE(hostile, nullptr);
    EXPECT_FALSE(rig.files.exists("../x.png", eng::BaseDir::Temporary));

    // Both list_promotion_uses calls (stamp pictures and promotion pictures) share a reply.
    const json promotions = json::parse(R"([{"id":"7","StampID":"S2","url":"http://pics.test/p7.jpg"}])");
    // Each pass answers one waiting call, so the count is the number of calls made. One use of the
    // reply takes StampID and fetches S2.png, the other takes id and url and fetches the promotion
    // picture.
    int answered = 0;
    while (answerService("list_promotion_uses", promotions)) ++answered;
    EXPECT_EQ(answered, 2);
    ASSERT_NE(download("/velora/app/img/S2.png"), nullptr);
    const auto* promo = download("http://pics.test/p7.jpg");
    ASSERT_NE(promo, nullptr);
    // The name is built from the promotion's id and ends in .png even though the address ends in
    // .jpg.
    EXPECT_EQ(promo->fileName, "7-proimg.png");
    for (const auto& r : rig.http.requests())
        if (r.request.url.find("list_promotion_uses") != std::string::npos) ADD_FAILURE();
    // The service is named in the form, not in the address, so the request is found by its form.
    EXPECT_EQ(rig.http.findService("list_promotion_uses")->field("remark"), "test");
}

// Stamp 12 is named once by GetStampSum and by five promotion records after it. The first download
// is left unanswered until the count is taken, so the repeats must be caught while it is still on
// its way, before any file exists.
TEST_F(HomeViewTest, AStampPictureNamedByManyRecordsIsFetchedOnce) {
    enter();
    ASSERT_TRUE(answerService("GetStampSum", json::parse(R"([{"StampID":"12","Remain":3}])")));
    json promotions = json::array();
    for (int i = 0; i < 5; ++i) promotions.push_back({{"id", std::to_string(i)}, {"StampID", "12"}});
    while (answerService("list_promotion_uses", promotions)) {
    }
    int fetched = 0;
    for (const auto& r : rig.http.requests()) fetched += r.isDownload && r.fileName == "12.png";
    EXPECT_EQ(fetched, 1);
    ASSERT_TRUE(rig.http.answerDownload(download("/velora/app/img/12.png")->id, "png"));
    EXPECT_TRUE(rig.files.exists("12.png", eng::BaseDir::Temporary));
}

TEST_F(HomeViewTest, StatusRepliesDownloadNothing) {
    enter();
    // Taken after enter(), whose own requests are already in the list. Answered requests stay in
    // it, so an equal size means that the replies started nothing new.
    const std::size_t before = rig.http.requests().size();
    ASSERT_TRUE(answerService("GetStampSum", json{{"status", "fail"}}));
    while (answerService("list_promotion_uses", json{{"status", "fail"}})) {
    }
    EXPECT_EQ(rig.http.requests().size(), before);
}

// Files are laid in three directories and seven keys stored, so that what must survive is checked
// along with what must go. In Documents the .png and .jpg files are deleted while .jpeg, .txt and
// the database stay; the avatar in Caches goes, and the Temporary picture stays.
TEST_F(HomeViewTest, LogoutFromTheSideMenuDeletesPicturesAndSessionKeysOnly) {
    for (const char* f : {"1.png", "banner.png", "avatar.jpg", "photo.jpeg", "notes.txt"})
        rig.putPicture(f, eng::BaseDir::Documents);
    rig.putPicture("avatar.jpg", eng::BaseDir::Caches);
    rig.putPicture("5.png", eng::BaseDir::Temporary);
    Db& db = rig.db();
    for (const char* k :
         {"username", "token", "member_id", "member_name", "member_token", "member_oid", "member_CusType"})
        db.SET_DATA(k, std::string("v-") + k);

    enter();
    openMenu();
    // Index 5 is logout only because enter() sets no member type; a ServicePoint member has
    // "a_market" before it and logout at 6.
    tapRow(5);  // ออกจากระบบ
    auto alert = rig.native.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, dict("warning"));
    EXPECT_EQ(alert->message, dict("do_you_want_to_logout"));
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{dict("yes"), dict("cancel")}));

    // Cancel must leave the data and the scene as they were. The menu stays open too, so the same
    // row can be touched again below.
    ASSERT_TRUE(rig.native.pressAlertButton(dict("cancel")));
    rig.advance(0);
    EXPECT_EQ(db.GET_DATA("member_id"), "v-member_id");
    EXPECT_EQ(rig.scenes.currentName(), "view.home");

    tapRow(5);
    ASSERT_TRUE(rig.native.pressAlertButton(dict("yes")));
    rig.advance(0);
    EXPECT_TRUE(rig.console.contains("ออกจากระบอบ"));
    auto docs = rig.files.list(eng::BaseDir::Documents);
    EXPECT_EQ(std::count(docs.begin(), docs.end(), "1.png"), 0);
    EXPECT_EQ(std::count(docs.begin(), docs.end(), "banner.png"), 0);
    EXPECT_EQ(std::count(docs.begin(), docs.end(), "avatar.jpg"), 0);
    EXPECT_EQ(std::count(docs.begin(), docs.end(), "photo.jpeg"), 1);
    EXPECT_EQ(std::count(docs.begin(), docs.end(), "notes.txt"), 1);
    EXPECT_EQ(std::count(docs.begin(), docs.end(), "data.db"), 1);
    EXPECT_FALSE(rig.files.exists("avatar.jpg", eng::BaseDir::Caches));
    EXPECT_TRUE(rig.files.exists("5.png", eng::BaseDir::Temporary));
    // Five of the seven stored keys go; member_oid and member_CusType are checked below to have
    // stayed.
    for (const char* k : {"username", "token", "member_id", "member_name", "member_token"})
        EXPECT_FALSE(db.GET_DATA(k)) << k;
    EXPECT_EQ(db.GET_DATA("member_oid"), "v-member_oid");
    EXPECT_EQ(db.GET_DATA("member_CusType"), "v-member_CusType");
    EXPECT_EQ(db.GET_DATA("lang"), "th");
    // Nothing of this member stays in memory for the next one.
    EXPECT_FALSE(myapp.MemberInfo.id);
    EXPECT_FALSE(myapp.MemberInfo.name);
    EXPECT_FALSE(jvar.member.OldID);

    EXPECT_EQ(rig.scenes.currentName(), "logout");
    // 999 ms and then 1 more pin the change to exactly 1000 ms after the confirmation.
    rig.advance(999);  // the login scene slides in 1 s after the confirmation
    EXPECT_EQ(rig.scenes.currentName(), "logout");
    rig.advance(1);
    EXPECT_EQ(rig.scenes.currentName(), "sclogin");
    // Gives the slide time to end, since the main scene is checked only once the login has fully
    // come in.
    rig.advance(400);
    EXPECT_FALSE(rig.scenes.exists("view.home")) << "the logout scene ends the main scene";
    // Late replies of the main scene now reach nothing.
    while (answerService("list_promotion_uses", json::array())) {
    }
    // The result is not checked: what matters is that a reply arriving after the scene has gone
    // does no harm, whether or not a call was still waiting.
    answerService("member_info", json{{"status", "success"}});
}

// The side menu stays closed, as the button belongs to the page itself. The session is ended just
// as from the side menu, but the console line is written on that other route only.
TEST_F(HomeViewTest, BottomMenuLogoutTakesTheZoomRouteWithoutTheConsoleLine) {
    rig.db().SET_DATA("member_id", "M001");
    enter();
    eng::Node* logout = nullptr;
    rig.stage.forEachVisible([&](const eng::VisibleNode& v) {
        // The button is found by its picture's name. The visitor hands out const nodes while
        // tapNode() takes a mutable one, hence the cast.
        if (v.node->name() == "assets/bb4.png") logout = const_cast<eng::Node*>(v.node);
    });
    ASSERT_NE(logout, nullptr);
    rig.tapNode(*logout);
    ASSERT_TRUE(rig.native.pressAlertButton(dict("yes")));
    rig.advance(0);
    EXPECT_FALSE(rig.console.contains("ออกจากระบอบ"));
    EXPECT_FALSE(rig.db().GET_DATA("member_id"));
    EXPECT_EQ(rig.scenes.currentName(), "logout");
}

TEST_F(HomeViewTest, ShownSceneMakesTheStatusBarTranslucentAndHidesTheIndicator) {
    // Switched on beforehand, so that finding it off afterwards proves the scene did it.
    rig.native.setActivityIndicator(true);
    enter();
    rig.advance(10);
    EXPECT_EQ(rig.native.statusBar(), eng::StatusBarMode::Translucent);
    EXPECT_FALSE(rig.native.activityIndicatorVisible());
}

}  // namespace
}  // namespace velora
