// Transitions on the manual clock: values along the way, exact completion times in order
// with timers, cancelling, and stopping with the node or owner.
#include "engine/transition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/stage.h"

using namespace eng;

namespace {
// Runs property tweens on a clock that moves only when a test advances the loop, so values and
// completion times can be compared with exact numbers. The loop is built on the clock, and the
// stage and the transitions both take the loop, which fixes the order of the members. A test adds
// nodes to the stage root, starts tweens with to or from, advances the loop and reads the nodes
// back. Callbacks that matter for order append a name and the loop's time to the log, so a single
// comparison checks both sequence and timing.
struct Fixture : ::testing::Test {
    ManualClock clock;
    Loop loop{clock};
    Stage stage{&loop};
    Transitions transitions{loop};
    std::vector<std::string> log;
    std::string at(const std::string& what) { return what + "@" + std::to_string(loop.now()); }
};
}  // namespace

TEST_F(Fixture, MovesAlongTheEasingAndLandsExactlyOnTheTarget) {
    auto* box = stage.root().add<Rectangle>(10, 10);
    transitions.to(*box, Tween().x(100).alpha(0).time(200).easing(Easing::Linear));
    loop.advance(100);
    // Linear travel is 0.5 per ms, so the tolerance of 6 allows a value up to 12 ms old; the 0.06
    // for alpha is the same 12 ms.
    EXPECT_NEAR(box->x(), 50, 6);  // the frame before 100 ms
    EXPECT_NEAR(box->alpha(), 0.5, 0.06);
    loop.advance(100);
    EXPECT_EQ(box->x(), 100);
    EXPECT_EQ(box->alpha(), 0);
    EXPECT_EQ(transitions.count(), 0u);
    EXPECT_FALSE(loop.animating());
}

TEST_F(Fixture, EasingCurvesKeepTheirEndsAndShape) {
    for (Easing e : {Easing::Linear, Easing::InQuad, Easing::OutQuad, Easing::InOutQuad, Easing::InExpo,
                     Easing::OutExpo, Easing::InOutExpo}) {
        EXPECT_NEAR(ease(e, 0), 0, 1e-3);
        EXPECT_NEAR(ease(e, 1), 1, 1e-9);
        EXPECT_NEAR(ease(e, 2), 1, 1e-9) << "clamped";
    }
    EXPECT_LT(ease(Easing::InQuad, 0.5), 0.5);
    EXPECT_GT(ease(Easing::OutQuad, 0.5), 0.5);
    EXPECT_GT(ease(Easing::OutExpo, 0.3), 0.8);
}

TEST_F(Fixture, CompletionsFallOnTheirEndTimesInterleavedWithTimers) {
    auto* a = stage.root().add<Rectangle>(10, 10);
    auto* b = stage.root().add<Rectangle>(10, 10);
    transitions.to(*a, Tween().y(240).time(200).delay(100).onComplete([&] { log.push_back(at("a")); }));
    transitions.to(*b, Tween().y(150).time(250).onComplete([&] { log.push_back(at("b")); }));
    loop.after(290, [&] { log.push_back(at("timer")); });
    // Starts a tween from inside a timer callback, with no duration, on a node whose y is already
    // moving. It must complete at 150 without disturbing the tween that ends at 250.
    loop.after(150, [&] {
        log.push_back(at("start-c"));
        transitions.to(*b, Tween().xScale(2).time(0).onComplete([&] { log.push_back(at("c")); }));
    });
    loop.advance(50);
    EXPECT_EQ(a->y(), 0) << "still in its delay";
    // One advance crosses every due time, yet each callback has to see its own time as now, not
    // 1050. The first tween ends last, at 100 + 200 = 300.
    loop.advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"start-c@150", "c@150", "b@250", "timer@290", "a@300"}));
    EXPECT_EQ(a->y(), 240);
    EXPECT_EQ(b->xScale(), 2);
}

TEST_F(Fixture, CancelAndRemovalStopWithoutCompletion) {
    auto* kept = stage.root().add<Rectangle>(10, 10);
    auto* page = stage.root().add<Group>();
    auto* doomed = page->add<Rectangle>(10, 10);
    auto owner = std::make_unique<Lifetime>();
    int completions = 0;
    auto id = transitions.to(*kept, Tween().x(50).time(100).onComplete([&] { ++completions; }));
    transitions.to(*doomed, Tween().x(50).time(100).onComplete([&] { ++completions; }));
    transitions.to(*kept,
                   Tween().alpha(0.2).time(100).onComplete([&] { ++completions; }).guard(owner->guard()));
    loop.advance(30);
    EXPECT_TRUE(transitions.running(id));
    EXPECT_TRUE(transitions.cancel(id));
    EXPECT_FALSE(transitions.cancel(id));
    const double stoppedAt = kept->x();
    // Removes the parent, not the moving node itself, so the tween has to stop for a whole removed
    // subtree. The doomed pointer is not used after this.
    page->removeSelf();
    owner.reset();
    loop.advance(200);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kept->x(), stoppedAt) << "a cancelled transition leaves the value where it was";
    EXPECT_GT(kept->alpha(), 0.2) << "the owner's end stopped the fade";
    EXPECT_EQ(transitions.count(), 0u);

    transitions.to(*kept, Tween().x(0).time(100));
    transitions.to(*kept, Tween().y(9).time(100));
    // The two tweens move different properties, so the second does not replace the first and both
    // are counted.
    EXPECT_EQ(transitions.cancelAll(*kept), 2);
}

TEST_F(Fixture, FromStartsAtTheGivenValuesAndReturns) {
    auto* pic = stage.root().add<Rectangle>(10, 10);
    pic->setAlpha(0.8);
    transitions.from(*pic, Tween().alpha(0).time(300).easing(Easing::OutQuad));
    // The start value applies at once, before the loop advances; the 0.8 the node had at the call
    // becomes the target.
    EXPECT_EQ(pic->alpha(), 0);
    loop.advance(300);
    EXPECT_DOUBLE_EQ(pic->alpha(), 0.8);
}

TEST_F(Fixture, EachPropertyMovesAloneAndLandsOnItsTarget) {
    struct Case {
        const char* what;
        Tween tween;
        std::function<double(const Node&)> read;
        double start, target;
    };
    const std::vector<Case> cases = {
        {"x", Tween().x(90), [](const Node& n) { return n.x(); }, 10, 90},
        {"y", Tween().y(-40), [](const Node& n) { return n.y(); }, 20, -40},
        {"alpha", Tween().alpha(0.2), [](const Node& n) { return n.alpha(); }, 1, 0.2},
        {"xScale", Tween().xScale(3), [](const Node& n) { return n.xScale(); }, 1, 3},
        {"yScale", Tween().yScale(0.5), [](const Node& n) { return n.yScale(); }, 1, 0.5},
        {"rotation", Tween().rotation(270), [](const Node& n) { return n.rotation(); }, 0, 270},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* node = stage.root().add<Rectangle>(10, 10);
        node->setPosition(10, 20);
        // The cases are const, so the time and delay are set on a copy.
        Tween tween = c.tween;
        transitions.to(*node, tween.time(300).delay(60));
        // Stops halfway through the 300 ms that follow the delay. For x from 10 to 90 that means
        // 50, give or take 4.8.
        loop.advance(60 + 150);
        EXPECT_NEAR(c.read(*node), (c.start + c.target) / 2, std::abs(c.target - c.start) * 0.06);
        loop.advance(150);
        EXPECT_DOUBLE_EQ(c.read(*node), c.target);
        // Nothing else moved.
        for (const auto& other : cases) {
            if (std::string(other.what) == c.what) continue;
            EXPECT_DOUBLE_EQ(other.read(*node), other.start) << other.what;
        }
        node->removeSelf();
    }
}
