// Touch dispatch: top-down propagation stopped by "handled", focus keeping a touch,
// blocking overlays, taps, and listeners that remove their own node.
#include "engine/loop.h"
#include "engine/stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {
struct TouchFixture : ::testing::Test {
    ManualClock clock;
    Loop loop{clock};
    Stage stage{&loop};
    std::vector<std::string> log;

    // The position is the box's centre, and a box added later lies above earlier ones in the same
    // parent. The listener logs each phase it gets, and handles decides whether the touch stops
    // there.
    Rectangle* box(Group& parent, const std::string& name, double x, double y, double w, double h,
                   bool handles) {
        auto* r = parent.add<Rectangle>(w, h);
        r->setName(name);
        r->setPosition(x, y);
        r->addTouchListener([this, name, handles](const TouchEvent& e) {
            log.push_back(name + ":" + toString(e.phase));
            return handles;
        });
        return r;
    }
    bool send(TouchPhase phase, double x, double y, double x0, double y0, int id = 0) {
        return stage.touch({id, phase, x, y, x0, y0, nullptr});
    }
};
}  // namespace

TEST_F(TouchFixture, PropagatesTopDownUntilHandledIncludingParentGroups) {
    auto* page = stage.root().add<Group>();
    // The page would log a touch that none of its children handled. It stays out of the logs below
    // because "bg" stops the touch first.
    page->addTouchListener([&](const TouchEvent& e) {
        log.push_back(std::string("page:") + toString(e.phase));
        return false;
    });
    box(*page, "bg", 160, 290, 320, 580, true);
    // It covers 75 to 125 both ways, so the touch at 100,100 meets it first. It does not handle
    // the touch, which goes on to "bg"; "elsewhere" is not under the point.
    box(*page, "label", 100, 100, 50, 50, false);
    box(*page, "elsewhere", 300, 500, 20, 20, true);

    EXPECT_TRUE(send(TouchPhase::Began, 100, 100, 100, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"label:began", "bg:began"}));

    log.clear();
    auto* hidden = box(*page, "hidden", 100, 100, 50, 50, true);
    hidden->setVisible(false);
    auto* ghost = box(*page, "ghost", 100, 100, 50, 50, true);
    ghost->setAlpha(0);
    EXPECT_TRUE(send(TouchPhase::Began, 100, 100, 100, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"label:began", "bg:began"}))
        << "hidden and transparent nodes take nothing";

    log.clear();
    // This lets a node take touches although its alpha is 0. Added last, the ghost is on top and
    // handles the touch, so nothing beneath hears it.
    ghost->setHitTestable(true);
    send(TouchPhase::Began, 100, 100, 100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"ghost:began"}));
}

TEST_F(TouchFixture, FocusKeepsLaterPhasesOnTheNodeAndEndsWithTheTouch) {
    // The box's own listener only logs and returns false; the one added next takes the focus and
    // handles the touch. Both run for one touch, as they sit on the same node.
    auto* button = box(stage.root(), "button", 100, 100, 60, 40, false);
    box(stage.root(), "other", 250, 100, 60, 60, true);
    button->addTouchListener([&](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began) stage.setFocus(e.target, e.id);
        return true;
    });
    send(TouchPhase::Began, 100, 100, 100, 100, 7);
    // The focus belongs to touch id 7, so the later phases must carry the same id to stay with the
    // button.
    send(TouchPhase::Moved, 250, 100, 100, 100, 7);  // over "other": still the button's
    send(TouchPhase::Ended, 250, 100, 100, 100, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"button:began", "button:moved", "button:ended"}));
    // The end of the touch gives up the focus by itself; otherwise the next touch with this id
    // would still go to the button.
    EXPECT_EQ(stage.focus(7), nullptr);

    log.clear();
    send(TouchPhase::Moved, 250, 100, 250, 100, 7);  // a new move without focus is hit-tested
    EXPECT_EQ(log, (std::vector<std::string>{"other:moved"}));
}

TEST_F(TouchFixture, ABlockingOverlayKeepsTouchesAndTapsFromTheTreeBelow) {
    box(stage.root(), "page", 160, 290, 320, 580, true);
    int pageTaps = 0;
    stage.root().child(0)->addTapListener([&](const TapEvent&) { return ++pageTaps > 0; });
    // Its listener returns false, so only the blocking flag set next keeps the touch from the
    // page.
    auto* dimmer = box(stage.overlay(), "dimmer", 160, 290, 320, 580, false);
    dimmer->setBlocksTouches(true);
    send(TouchPhase::Began, 50, 50, 50, 50);
    // Two units of movement would be a tap on the page if the dimmer were not there, as the same
    // gesture shows once it is gone.
    send(TouchPhase::Ended, 52, 50, 50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"dimmer:began", "dimmer:ended"}));
    EXPECT_EQ(pageTaps, 0);

    dimmer->removeSelf();
    log.clear();
    send(TouchPhase::Began, 50, 50, 50, 50);
    send(TouchPhase::Ended, 52, 51, 50, 50);
    EXPECT_EQ(pageTaps, 1) << "an ended touch near its start is a tap";
    send(TouchPhase::Began, 50, 50, 50, 50);
    // The finger lifts 100 units from its start, still on the page, so only the distance rules out
    // a tap.
    send(TouchPhase::Ended, 150, 50, 50, 50);
    EXPECT_EQ(pageTaps, 1) << "a drag is no tap";
}

TEST_F(TouchFixture, ContainersClipHitsAndRotatedNodesHitByTheirShape) {
    // The container spans 110 to 210 across, and its children are placed from its centre.
    auto* clip = stage.root().add<Container>(100, 100);
    clip->setPosition(160, 290);
    box(*clip, "inside", 0, 0, 20, 20, true);
    box(*clip, "cut", 60, 0, 60, 20, true);  // 190..250: crosses the clip edge at 210
    // x 230 is inside "cut" but outside the container, so there is no hit; x 205 is inside both.
    send(TouchPhase::Began, 230, 290, 230, 290);
    EXPECT_TRUE(log.empty());
    send(TouchPhase::Began, 205, 290, 205, 290);
    EXPECT_EQ(log, (std::vector<std::string>{"cut:began"}));

    log.clear();
    auto* bar = box(stage.root(), "bar", 100, 450, 100, 10, true);
    // About its centre the bar now covers 95 to 105 across and 400 to 500 down. The point 140,450
    // would hit only the unturned bar, and 100,490 hits only the turned one.
    bar->setRotation(90);  // now 10 wide, 100 tall
    send(TouchPhase::Began, 140, 450, 140, 450);
    EXPECT_TRUE(log.empty());
    send(TouchPhase::Began, 100, 490, 100, 490);
    EXPECT_EQ(log, (std::vector<std::string>{"bar:began"}));
}

TEST_F(TouchFixture, AListenerRemovingItsPageStopsTheDispatchSafely) {
    auto* page = stage.root().add<Group>();
    box(*page, "under", 100, 100, 80, 80, true);
    auto* closer = page->add<Rectangle>(40, 40);
    closer->setPosition(100, 100);
    // After this listener removes the page, neither the next listener on the same node nor the box
    // beneath may be called, so the log stays empty.
    closer->addTouchListener([&](const TouchEvent&) {
        page->removeSelf();
        return false;  // not handled, yet "under" is gone with the page
    });
    closer->addTouchListener([&](const TouchEvent&) {
        log.push_back("second listener");
        return false;
    });
    EXPECT_NO_FATAL_FAILURE(send(TouchPhase::Began, 100, 100, 100, 100));
    EXPECT_TRUE(log.empty());
    // Removal takes the page out of the tree at once, but its nodes stay in memory until this
    // pass, so the dispatch in progress does not touch freed nodes.
    loop.runOnce();  // the page's memory goes at the end of the pass
    EXPECT_EQ(stage.root().numChildren(), 0);
}
