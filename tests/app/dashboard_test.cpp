/*
 * Tests the home page in two layers. The first calls the plain rules directly: which cached
 * pictures an area shows, which way a touch turns a carousel and how its position wraps. The
 * second builds the real page through an Arranger, answers its three image requests by hand and
 * moves a simulated clock to watch timers, fades, swipes and taps. The page's areas stay without
 * pictures until a test answers their request, so each test first replies and then reads the
 * carousel or frame. Tests that leave the page hold guards to its frames, because the page is
 * destroyed on the way out.
 */
#include <gtest/gtest.h>

#include <set>

#include "class/pages/dashboard_rules.h"

using nlohmann::json;
using namespace velora::dashboard;

namespace {

// Stands in for the picture cache: the returned function says whether a file name is in the set.
// The set is moved into the lambda, so the function stays valid after the argument is gone.
auto cacheHolding(std::set<std::string> files) {
    return [files = std::move(files)](const std::string& f) { return files.count(f) > 0; };
}

// The picture of the last record decides for the whole area: without it nothing is shown. An
// earlier one that is absent is left out, and the others keep their one-based place in the list,
// so with 2.png absent 3.png still has position 3.
TEST(DashboardRules, AreaNeedsTheLastPictureAndSkipsOtherMissingOnes) {
    // The third id is a number and the others are text; both forms must lead to a file name such
    // as 3.png.
    const json list = json::parse(R"([{"id":"1"},{"id":"2"},{"id":3},{"id":"4"}])");
    struct Case {
        const char* what;
        json reply;
        std::set<std::string> cache;
        std::vector<AreaPicture> expected;
    };
    // In the case of a record without an id, ".png" is put in the cache on purpose: an absent id
    // must not be turned into an empty file name that happens to exist. The record after it keeps
    // position 3.
    const Case cases[] = {
        {"all present",
         list,
         {"1.png", "2.png", "3.png", "4.png"},
         {{"1.png", 1}, {"2.png", 2}, {"3.png", 3}, {"4.png", 4}}},
        {"earlier one missing keeps list positions",
         list,
         {"1.png", "3.png", "4.png"},
         {{"1.png", 1}, {"3.png", 3}, {"4.png", 4}}},
        {"last one missing empties the area", list, {"1.png", "2.png", "3.png"}, {}},
        {"fail record", json{{"status", "fail"}}, {"1.png"}, {}},
        {"empty list", json::array(), {}, {}},
        {"record without id",
         json::parse(R"([{"id":"1"},{"url":"x"},{"id":"2"}])"),
         {"1.png", "2.png", ".png"},
         {{"1.png", 1}, {"2.png", 3}}},
        {"last record without id", json::parse(R"([{"id":"1"},{"id":null}])"), {"1.png"}, {}},
        {"not a list", json("text"), {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(areaPictures(c.reply, cacheHolding(c.cache)), c.expected) << c.what;
}

// The distance is the end minus the start. From 100 to 150 is exactly 50 and goes back; 49.5, a
// tap and a drag to the left go forward.
TEST(DashboardRules, OnlyFiftyUnitsToTheRightGoesBack) {
    EXPECT_EQ(turnForTouch(100, 150), Turn::Previous);
    EXPECT_EQ(turnForTouch(100, 149.5), Turn::Next);
    EXPECT_EQ(turnForTouch(100, 100), Turn::Next);  // a tap
    EXPECT_EQ(turnForTouch(200, 20), Turn::Next);   // a drag to the left
}

TEST(DashboardRules, CarouselWrapsBothWays) {
    // A new position stands at 0, so the first previous() wraps to 2 and the next() after it
    // returns to 0.
    CarouselPosition three(3);
    EXPECT_EQ(three.previous(), 2);  // before the first comes the last
    EXPECT_EQ(three.next(), 0);
    EXPECT_EQ(three.next(), 1);
    EXPECT_EQ(three.turn(Turn::Next), 2);
    EXPECT_EQ(three.turn(Turn::Next), 0);
    // With one picture both directions wrap onto index 0.
    CarouselPosition one(1);
    EXPECT_EQ(one.next(), 0);
    EXPECT_EQ(one.previous(), 0);
}

}  // namespace

// ---- the page itself ----

#include "app_fixture.h"
#include "class/arranger.h"
#include "class/myapp.h"
#include "class/pages/dashboard.h"
#include "lib/jvar.h"
#include "lib/lib_language.h"

namespace {

using velora::pages::HomePage;
using velora::testing::AppFixture;

// Makes n records with ids counting up from first: pictureList(3, 4) gives 4, 5 and 6, so two
// areas can be given different pictures.
json pictureList(int n, int first = 1) {
    json list = json::array();
    for (int i = first; i < first + n; ++i)
        list.push_back({{"id", std::to_string(i)},
                        {"url", "http://pics.test/" + std::to_string(i)},
                        {"name", "ข่าว " + std::to_string(i)},
                        {"detail", "รายละเอียด"}});
    return list;
}

class DashboardPage : public ::testing::Test {
protected:
    void SetUp() override {
        // The files 1.png to 8.png are there before the page is made, so records with these ids
        // count as present. An id outside this range, such as 99, is how a test gets an absent
        // picture.
        for (int i = 1; i <= 8; ++i) rig.putPicture(std::to_string(i) + ".png");
        arranger = std::make_unique<velora::Arranger>(*rig.app);
        rig.stage.root().insert(arranger->create());
        // The cast gives null if the first page is not the home page. The fatal check then keeps
        // the test body from running with a null pointer.
        home = dynamic_cast<HomePage*>(arranger->currentPage());
        ASSERT_NE(home, nullptr);
    }
    // The index of the picture on show (the one visible), or -1.
    int shown(const Carousel* c) {
        int index = -1;
        for (int i = 0; i < static_cast<int>(c->pictures().size()); ++i)
            if (c->pictures()[i]->visible()) {
                // Also checks that the carousel hides the old picture when it shows the new one: a
                // second visible picture fails the test, whichever caller asked.
                EXPECT_EQ(index, -1) << "two pictures visible at once";
                index = i;
            }
        return index;
    }
    // Swipes level through the middle of the frame, half of dx on each side: dx = 50 starts 25
    // left of the centre and ends 25 right of it. A negative dx drags to the left.
    void swipeOn(const eng::Node& frame, double dx) {
        const auto box = frame.contentBounds();
        rig.swipe(box.centerX() - dx / 2, box.centerY(), box.centerX() + dx / 2, box.centerY());
    }

    // Declared before the arranger, which is built on rig.app. Members are destroyed in reverse
    // order, so the arranger goes while the app still exists.
    AppFixture rig{AppFixture::kStarted};
    std::unique_ptr<velora::Arranger> arranger;
    // Not owned: it points into the arranger's current page and must be fetched again after a page
    // change.
    HomePage* home = nullptr;
};

TEST_F(DashboardPage, AsksForTheThreeAreasAtOnce) {
    // Collected before any reply is given, so finding all three modules shows that no request
    // waits for another. The comparison covers their order too.
    std::vector<std::string> asked;
    for (const auto* r : rig.http.pendingRequests())
        if (r->field("service") == "GetImageUrl" && r->field("module") != "")
            asked.push_back(*r->field("module"));
    EXPECT_EQ(asked, (std::vector<std::string>{"top", "midle", "icon"}));
    for (const char* module : {"top", "midle", "icon"})
        EXPECT_TRUE(rig.answerImageList(module, json::array())) << module;
}

TEST_F(DashboardPage, TopBannerTurnsEveryNineSecondsWithAFade) {
    ASSERT_TRUE(rig.answerImageList("top", pictureList(3)));
    Carousel* top = home->topCarousel();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(shown(top), 0);
    // The clock is walked up to the edge: 200 + 8799 = 8999 ms still shows the first picture, and
    // one more millisecond turns it.
    rig.advance(200);
    EXPECT_DOUBLE_EQ(top->pictures()[0]->alpha(), 1);
    rig.advance(8799);
    EXPECT_EQ(shown(top), 0);
    rig.advance(1);
    EXPECT_EQ(shown(top), 1);
    EXPECT_LT(top->pictures()[1]->alpha(), 0.01) << "fades in from 0";
    // A check in the middle of the fade: alpha must be clearly between 0 and 1, which a sudden
    // switch would not give.
    rig.advance(100);
    EXPECT_GT(top->pictures()[1]->alpha(), 0.3);
    EXPECT_LT(top->pictures()[1]->alpha(), 0.7);
    // This brings the clock to 27100 ms. The turns at 18000 and 27000 go to index 2 and then back
    // to 0.
    rig.advance(9000 * 2);
    EXPECT_EQ(shown(top), 0) << "after the last comes the first";
}

TEST_F(DashboardPage, SwipeRightGoesBackAndStopsTheTopTimerButNotTheMiddleOne) {
    ASSERT_TRUE(rig.answerImageList("top", pictureList(3)));
    ASSERT_TRUE(rig.answerImageList("midle", pictureList(3, 4)));
    Carousel* top = home->topCarousel();
    Carousel* middle = home->middleCarousel();
    ASSERT_TRUE(top && middle);

    // Exactly 50 units to the right is enough to go back, from index 0 to 2. The two swipes that
    // follow go forward, to 0 and then to 1.
    swipeOn(*home->topFrame(), 50);
    EXPECT_EQ(shown(top), 2) << "before the first comes the last";
    EXPECT_FALSE(top->running());
    swipeOn(*home->topFrame(), -120);  // a drag to the left
    EXPECT_EQ(shown(top), 0);
    swipeOn(*home->topFrame(), 49);  // not far enough to go back
    EXPECT_EQ(shown(top), 1);
    // Long enough for three turns of a running timer, so an unchanged index shows that the swipe
    // stopped it for good.
    rig.advance(30000);
    EXPECT_EQ(shown(top), 1) << "a stopped timer never starts again";

    // The middle carousel has kept turning meanwhile, so its index is read just before the swipe.
    // One step back among three pictures is (before + 2) % 3.
    const int before = shown(middle);
    swipeOn(*home->middleFrame(), 60);
    EXPECT_EQ(shown(middle), (before + 2) % 3);
    EXPECT_TRUE(middle->running());
}

TEST_F(DashboardPage, OnePictureShowsWithoutATimerAndTouchesKeepIt) {
    ASSERT_TRUE(rig.answerImageList("top", pictureList(1)));
    Carousel* top = home->topCarousel();
    ASSERT_NE(top, nullptr);
    // One picture has nothing to turn to, so no timer is started, and a swipe wraps back to the
    // same picture.
    EXPECT_FALSE(top->running());
    EXPECT_EQ(shown(top), 0);
    swipeOn(*home->topFrame(), 80);
    EXPECT_EQ(shown(top), 0);
    rig.advance(20000);
    EXPECT_EQ(shown(top), 0);
}

TEST_F(DashboardPage, MissingPicturesAndFailReplies) {
    // The last record's picture is missing: the area stays empty.
    json list = pictureList(2);
    // 99.png is not among the prepared files. As it belongs to the last record, the two pictures
    // that are present are not shown either.
    list.push_back({{"id", "99"}, {"url", "x"}});
    ASSERT_TRUE(rig.answerImageList("midle", list));
    EXPECT_EQ(home->middleCarousel(), nullptr);
    EXPECT_EQ(home->middleFrame()->numChildren(), 0);

    // "fail" for the top banner: the logo and the app's name instead.
    ASSERT_TRUE(rig.answerImageList("top", json{{"status", "fail"}}));
    EXPECT_EQ(home->topCarousel(), nullptr);
    auto texts = rig.visibleTexts();
    // A refused top banner does not leave a gap; the app's name has to be among the visible texts.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "VELORA APPLICATION"), texts.end());

    // A network failure of the icons: the offline scene is asked for and the three
    // fixed shortcuts show.
    ASSERT_TRUE(rig.failImageList("icon"));
    EXPECT_EQ(rig.scenes.currentName(), "offline");
    // The icon area falls back to its three fixed shortcuts after a network failure, just as it
    // does after a "fail" reply in the shortcuts test.
    ASSERT_EQ(home->iconFrame()->numChildren(), 3);
    EXPECT_EQ(home->iconFrame()->child(0)->name(), "assets/home_check.png");
}

TEST_F(DashboardPage, ShortcutsStopTheTopBannerAndOpenTheirStampPages) {
    struct Case {
        int index;
        const char* page;
    };
    for (const Case c : {Case{0, "stampbook"}, Case{1, "stampchange_transfer"}, Case{2, "stampchange"}}) {
        // The round before ended on another page, so the dashboard is opened anew and home is
        // fetched again; the old pointer belongs to a page that is gone.
        arranger->gotoPage("dashboard");
        home = dynamic_cast<HomePage*>(arranger->currentPage());
        ASSERT_TRUE(rig.answerImageList("top", pictureList(2)));
        ASSERT_TRUE(rig.answerImageList("icon", json{{"status", "fail"}}));
        Carousel* top = home->topCarousel();
        // Taken before the tap, because afterwards home may no longer be used to reach the frame.
        // The guard can still be asked whether the frame exists.
        eng::Guard topFrame = home->topFrame()->guard();
        ASSERT_TRUE(top->running());
        rig.tapNode(*home->iconFrame()->child(c.index));
        EXPECT_EQ(arranger->currentPageId(), c.page);
        EXPECT_FALSE(topFrame.alive());
    }
}

TEST_F(DashboardPage, ThreeOfFourNewsIconsAreSeenAndATapHandsOverItsPosition) {
    // Of five records, four icons remain: 1, 3, 4 and 5. All four are children of the row, but the
    // last one lies outside the part that can be seen.
    rig.files.remove("2.png", eng::BaseDir::Temporary);  // left out; positions stay
    ASSERT_TRUE(rig.answerImageList("icon", pictureList(5)));
    eng::Container* row = home->iconFrame();
    ASSERT_EQ(row->numChildren(), 4);
    int seen = 0;
    for (const auto& icon : row->children()) seen += rig.seen(*icon) ? 1 : 0;
    EXPECT_EQ(seen, 3);
    EXPECT_FALSE(rig.seen(*row->child(3)));

    rig.tapNode(*row->child(1));  // the picture of the third record
    // The tapped icon is the second in the row but comes from the third record. Handing over its
    // place in the row would give 2 and open the wrong news.
    EXPECT_EQ(velora::jvar.news_id, 3);
    EXPECT_EQ(velora::jvar.myName, "3.png");
    EXPECT_EQ(arranger->currentPageId(), "promotion_diary");
}

TEST_F(DashboardPage, LeavingStopsBothCarouselsAndLateRepliesDoNothing) {
    ASSERT_TRUE(rig.answerImageList("top", pictureList(3)));
    ASSERT_TRUE(rig.answerImageList("midle", pictureList(3)));
    eng::Guard topFrame = home->topFrame()->guard();
    eng::Guard middleFrame = home->middleFrame()->guard();

    // Leave through the bottom menu's voucher icon (its label does not react).
    eng::Node* vouchers = nullptr;
    eng::Node* voucherLabel = nullptr;
    // Finds the icon by its asset name and the label by its text. The kind is tested before the
    // cast, since a node that is no Text must not be read as one.
    rig.stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.node->name() == "assets/bb2.png") vouchers = const_cast<eng::Node*>(v.node);
        if (v.node->kind() == eng::NodeKind::Text &&
            static_cast<const eng::Text*>(v.node)->text() == velora::dict("menu_buttom_voucher"))
            voucherLabel = const_cast<eng::Node*>(v.node);
    });
    ASSERT_TRUE(vouchers && voucherLabel);
    rig.tapNode(*voucherLabel);
    EXPECT_EQ(arranger->currentPageId(), "dashboard");
    rig.tapNode(*vouchers);
    EXPECT_EQ(arranger->currentPageId(), "a_vouchers");
    EXPECT_FALSE(topFrame.alive());
    EXPECT_FALSE(middleFrame.alive());

    // The carousels' timers would fire here; the late "icon" reply reaches nothing.
    eng::Group* page = arranger->currentPageGroup();
    // The number of children is noted on the new page before time passes and the late reply comes
    // in, so anything drawn by the page that was left would change it.
    const int before = page->numChildren();
    rig.advance(60000);
    // True means that the request was still open and took the reply; the checks after it show that
    // the reply changed nothing.
    EXPECT_TRUE(rig.answerImageList("icon", pictureList(3)));
    EXPECT_EQ(page->numChildren(), before);
    EXPECT_EQ(arranger->currentPageId(), "a_vouchers");
}

}  // namespace
