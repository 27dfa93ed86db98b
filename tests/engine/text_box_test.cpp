// Text boxes taller in text than in box: the finger scrolls them, a flick coasts and slows
// down, both ends hold, and a field keeps the touches that begin on it from what lies
// beneath. Without a renderer the tree estimates the text's height (1.25 em a line).
#include <gtest/gtest.h>

#include <string>

#include "engine/display.h"
#include "engine/loop.h"
#include "engine/native.h"
#include "engine/stage.h"

using namespace eng;

namespace {
struct TextBoxFixture : ::testing::Test {
    ManualClock clock;
    Loop loop{clock};
    Stage stage{&loop};
    Native native{loop, stage};
    int backgroundTouches = 0;
    TextField* box = nullptr;

    void SetUp() override {
        auto* background = stage.root().add<Rectangle>(320, 580);
        background->setAnchor(0, 0);
        background->addTouchListener([this](const TouchEvent& e) {
            if (e.phase == TouchPhase::Began) ++backgroundTouches;
            return true;
        });
        // 39 short lines of 16-unit type: 780 units of text in a box of 335.
        std::string text;
        for (int i = 1; i <= 39; ++i) text += "line " + std::to_string(i) + (i < 39 ? "\n" : "");
        box = stage.root().add<TextField>(300, 335, true);
        box->setEditable(false);
        box->setFont("sans", 16);
        box->setText(text);
        box->setAnchor(0.5, 0);
        box->setPosition(160, 150);
    }
    // A finger from y to y2 at x 160, one move a frame over `ms`, resting `rest` ms before
    // it lifts (a finger that rests flicks nothing).
    void drag(double y, double y2, Millis ms, Millis rest = 150) {
        const int frames = std::max(1, static_cast<int>(ms / 16));
        stage.touch({1, TouchPhase::Began, 160, y, 160, y, nullptr});
        for (int i = 1; i <= frames; ++i) {
            loop.advance(16);
            const double at = y + (y2 - y) * i / frames;
            stage.touch({1, TouchPhase::Moved, 160, at, 160, y, nullptr});
        }
        loop.advance(rest);
        stage.touch({1, TouchPhase::Ended, 160, y2, 160, y, nullptr});
    }
};
}  // namespace

TEST_F(TextBoxFixture, FollowsTheFingerAndHoldsAtBothEnds) {
    const double max = box->maxScrollOffset();
    ASSERT_NEAR(max, 39 * 20 + 2 * TextField::kTextBoxInset - 333, 0.01);
    drag(400, 300, 500);
    EXPECT_DOUBLE_EQ(box->scrollOffset(), 100);
    loop.advance(500);
    EXPECT_DOUBLE_EQ(box->scrollOffset(), 100) << "a finger that rested before lifting leaves it there";
    drag(300, 450, 500);  // down past the top
    EXPECT_DOUBLE_EQ(box->scrollOffset(), 0);
    drag(470, 160, 500);
    drag(470, 160, 500);  // up past the end
    EXPECT_DOUBLE_EQ(box->scrollOffset(), max);
    EXPECT_EQ(backgroundTouches, 0) << "the box keeps its touches";

    box->setText("one line");  // a shorter text leaves no room to scroll
    EXPECT_DOUBLE_EQ(box->maxScrollOffset(), 0);
    EXPECT_DOUBLE_EQ(box->scrollOffset(), 0);
    drag(400, 300, 300);
    EXPECT_EQ(backgroundTouches, 1) << "a read-only box with nothing to scroll lets touches through";
}

TEST_F(TextBoxFixture, AFlickCoastsSlowsDownAndStopsAtTheEnd) {
    drag(400, 340, 100, 0);  // 0.6 units a millisecond
    const double released = box->scrollOffset();
    EXPECT_NEAR(released, 60, 0.01);
    loop.advance(100);
    const double after100 = box->scrollOffset() - released;
    EXPECT_GT(after100, 30) << "it goes on after the finger has left";
    loop.advance(100);
    EXPECT_LT(box->scrollOffset() - released - after100, after100) << "and slows down";
    loop.advance(3000);
    const double rest = box->scrollOffset();
    EXPECT_LT(rest, box->maxScrollOffset());
    loop.advance(1000);
    EXPECT_DOUBLE_EQ(box->scrollOffset(), rest) << "then it stops";

    // A hard flick runs into the end and stays there; a finger catches a coasting box.
    drag(500, 200, 100, 0);
    loop.advance(2000);
    EXPECT_DOUBLE_EQ(box->scrollOffset(), box->maxScrollOffset());
    drag(200, 500, 100, 0);
    loop.advance(50);
    stage.touch({2, TouchPhase::Began, 160, 300, 160, 300, nullptr});
    const double caught = box->scrollOffset();
    loop.advance(300);
    EXPECT_DOUBLE_EQ(box->scrollOffset(), caught);
    stage.touch({2, TouchPhase::Ended, 160, 300, 160, 300, nullptr});
}

TEST_F(TextBoxFixture, FieldsTakeTheirTouchesAndATapStillFocusesThem) {
    auto* field = stage.root().add<TextField>(200, 30);
    field->setPosition(160, 60);
    stage.touch({3, TouchPhase::Began, 160, 60, 160, 60, nullptr});
    stage.touch({3, TouchPhase::Ended, 160, 60, 160, 60, nullptr});
    EXPECT_EQ(backgroundTouches, 0) << "a touch on a field never reaches the background";
    EXPECT_EQ(native.keyboardFocus(), field);

    // An editable text box: a drag scrolls it without focusing, a tap focuses it.
    box->setEditable(true);
    drag(400, 300, 500);
    EXPECT_DOUBLE_EQ(box->scrollOffset(), 100);
    EXPECT_EQ(native.keyboardFocus(), field);
    stage.touch({4, TouchPhase::Began, 160, 300, 160, 300, nullptr});
    stage.touch({4, TouchPhase::Ended, 160, 300, 160, 300, nullptr});
    EXPECT_EQ(native.keyboardFocus(), box);
    native.typeText("!");  // what is typed goes at the end, which comes into view
    EXPECT_DOUBLE_EQ(box->scrollOffset(), box->maxScrollOffset());
}
