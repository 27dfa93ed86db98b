// The scene manager on the manual clock: event order for every effect, what the effects
// do along the way, interrupted changes, deferred requests, removal and late callbacks.
#include "engine/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_services.h"
#include "engine/stage.h"

using namespace eng;
using Log = std::vector<std::string>;

namespace {
struct SceneFixture : ::testing::Test {
    ManualClock clock;
    Loop loop{clock};
    Stage stage{&loop};
    SceneManager scenes{loop, stage};
    Log log;
    std::map<std::string, std::function<void(Scene&, const SceneEvent&)>> extra;

    SceneFixture() {
        for (std::string name : {"a", "b", "c"}) {
            scenes.registerScene(name, [this, name] {
                return std::make_unique<CallbackScene>([this, name](Scene& s, const SceneEvent& e) {
                    log.push_back(name + ":" + toString(e.type));
                    if (e.type == SceneEventType::Create) s.view().add<Rectangle>(320, 580);
                    if (auto found = extra.find(name); found != extra.end()) found->second(s, e);
                });
            });
        }
    }
    // The scenes go while the log still lives, and without the test's own handlers: those
    // may hold locals of a test body that has already returned.
    ~SceneFixture() override {
        extra.clear();
        scenes.removeAll();
    }
    Group& view(const std::string& name) { return scenes.find(name)->view(); }
    void showA() {
        scenes.gotoScene("a");
        loop.advance(0);
        log.clear();
    }
};
}  // namespace

struct EffectCase {
    SceneEffect effect;
    // Checks halfway through (150 of 300 ms): in = the incoming view, out = the outgoing.
    std::function<void(const Group& in, const Group& out)> midway;
};

TEST_F(SceneFixture, EveryEffectFiresEventsInOrderAndEndsOnTime) {
    const std::vector<EffectCase> cases = {
        {SceneEffect::None,
         [](const Group& in, const Group& out) {
             EXPECT_FALSE(in.visible());
             EXPECT_TRUE(out.visible());
         }},
        {SceneEffect::SlideLeft,
         [](const Group& in, const Group& out) {
             EXPECT_GT(in.x(), 0);
             EXPECT_LT(in.x(), 320);
             EXPECT_LT(out.x(), 0);
             EXPECT_TRUE(in.cacheAsLayer());
         }},
        {SceneEffect::SlideRight,
         [](const Group& in, const Group& out) {
             EXPECT_LT(in.x(), 0);
             EXPECT_GT(out.x(), 0);
         }},
        {SceneEffect::FromRight,
         [](const Group& in, const Group& out) {
             EXPECT_GT(in.x(), 0);
             EXPECT_EQ(out.x(), 0) << "the old scene stays where it is";
         }},
        {SceneEffect::CrossFade,
         [](const Group& in, const Group& out) {
             EXPECT_NEAR(in.alpha(), 0.5, 0.06);
             EXPECT_NEAR(out.alpha(), 0.5, 0.06);
         }},
        {SceneEffect::Fade,
         [](const Group& in, const Group& out) {
             EXPECT_LT(in.alpha(), 0.1);
             EXPECT_LT(out.alpha(), 0.1);
         }},
        {SceneEffect::ZoomOutInFade,
         [](const Group& in, const Group& out) {
             EXPECT_LT(out.xScale(), 0.15);
             EXPECT_LT(in.alpha(), 0.1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.effect));
        scenes.removeAll();
        showA();
        scenes.gotoScene("b", c.effect, 300);
        EXPECT_EQ(scenes.currentName(), "b");
        EXPECT_EQ(log, (Log{"b:create", "a:willHide", "b:willShow"}));
        loop.advance(150);
        c.midway(view("b"), view("a"));
        loop.advance(149);
        EXPECT_EQ(log.size(), 3u) << "nothing more before the time is up";
        loop.advance(1);
        EXPECT_EQ(log, (Log{"b:create", "a:willHide", "b:willShow", "a:didHide", "b:didShow"}));
        EXPECT_FALSE(view("a").visible());
        const Group& b = view("b");
        EXPECT_TRUE(b.visible());
        EXPECT_EQ(b.x(), 0);
        EXPECT_EQ(b.alpha(), 1);
        EXPECT_EQ(b.xScale(), 1);
        EXPECT_FALSE(b.cacheAsLayer());
        log.clear();
    }
    // Going back to a kept scene does not create it again.
    scenes.gotoScene("a", SceneEffect::CrossFade, 100);
    loop.advance(100);
    EXPECT_EQ(log, (Log{"b:willHide", "a:willShow", "b:didHide", "a:didShow"}));
}

TEST_F(SceneFixture, ANewRequestFinishesTheRunningChangeAndTheLastOneWins) {
    showA();
    scenes.gotoScene("b", SceneEffect::SlideLeft, 300);
    loop.advance(100);
    scenes.gotoScene("c", SceneEffect::Fade, 200);
    EXPECT_EQ(log, (Log{"b:create", "a:willHide", "b:willShow", "a:didHide", "b:didShow", "c:create",
                        "b:willHide", "c:willShow"}));
    EXPECT_EQ(view("b").x(), 0) << "the interrupted slide was finished at once";
    loop.advance(200);
    EXPECT_EQ(scenes.currentName(), "c");
    EXPECT_EQ(log.back(), "c:didShow");

    // Two requests one right after the other: the second one stays on screen.
    log.clear();
    scenes.gotoScene("a", SceneEffect::None, 800);
    scenes.gotoScene("b", SceneEffect::None, 800);
    loop.advance(800);
    EXPECT_EQ(scenes.currentName(), "b");
    EXPECT_TRUE(view("b").visible());
    EXPECT_FALSE(view("a").visible());
    EXPECT_FALSE(scenes.gotoScene("b")) << "already shown";
    EXPECT_FALSE(scenes.gotoScene("nowhere"));
}

TEST_F(SceneFixture, RequestsMadeInsideEventsWaitForTheDeliveryToEnd) {
    extra["b"] = [this](Scene&, const SceneEvent& e) {
        if (e.type == SceneEventType::DidShow) scenes.gotoScene("c");
    };
    showA();
    scenes.gotoScene("b");
    loop.advance(0);
    loop.advance(0);
    EXPECT_EQ(log, (Log{"b:create", "a:willHide", "b:willShow", "a:didHide", "b:didShow", "c:create",
                        "b:willHide", "c:willShow", "b:didHide", "c:didShow"}));
}

TEST_F(SceneFixture, ParamsReachCreateAndShow) {
    std::vector<std::string> seen;
    extra["b"] = [&](Scene&, const SceneEvent& e) { seen.push_back(e.params.value("page", "")); };
    showA();
    scenes.gotoScene("b", SceneEffect::None, 0, {{"page", "A_Stamp"}});
    loop.advance(0);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"A_Stamp", "A_Stamp", "A_Stamp"}));  // create, will show, did show
}

TEST_F(SceneFixture, ASceneRemovingItselfWhenHiddenLivesToTheEndOfThePassAndItsTimersDie) {
    int lateTimer = 0;
    bool stillReadable = false;
    extra["a"] = [&](Scene& s, const SceneEvent& e) {
        if (e.type == SceneEventType::Create)
            loop.after(
                500, [&] { ++lateTimer; }, s.guard());
        if (e.type == SceneEventType::DidHide) {
            scenes.removeScene("a");
            stillReadable = s.name() == "a" && s.view().numChildren() == 1;  // no use after free
        }
    };
    showA();
    scenes.gotoScene("b", SceneEffect::SlideLeft, 100);
    loop.advance(100);
    EXPECT_TRUE(stillReadable);
    EXPECT_EQ(log, (Log{"b:create", "a:willHide", "b:willShow", "a:didHide", "a:destroy", "b:didShow"}));
    EXPECT_FALSE(scenes.exists("a"));
    loop.advance(1000);
    EXPECT_EQ(lateTimer, 0);

    // The next visit builds it anew.
    log.clear();
    scenes.gotoScene("a");
    loop.advance(0);
    EXPECT_EQ(log.front(), "a:create");
    EXPECT_EQ(scenes.layer().numChildren(), 2);
}

TEST_F(SceneFixture, RemoveAllDestroysEverySceneUnderItsOwnName) {
    showA();
    scenes.gotoScene("b");
    loop.advance(0);
    Log destroyed;
    scenes.setObserver([&](const std::string& name, SceneEventType type) {
        if (type == SceneEventType::Destroy) destroyed.push_back(name);
    });
    scenes.removeAll();
    EXPECT_EQ(destroyed, (Log{"a", "b"}));
    EXPECT_FALSE(scenes.exists("a"));
    EXPECT_FALSE(scenes.exists("b"));
}

// The owner of the stage may clear its root, and the loop free the scene layer with the
// scene views, before the manager goes: the manager must neither touch the freed nodes
// when it is destroyed nor lose its way when asked for a scene afterwards.
TEST(SceneManagerTeardown, SurvivesTheStageDroppingItsLayerFirst) {
    ManualClock clock;
    Loop loop{clock};
    Stage stage{&loop};
    Log log;
    auto scenes = std::make_unique<SceneManager>(loop, stage);
    for (std::string name : {"a", "b"})
        scenes->registerScene(name, [&log, name] {
            return std::make_unique<CallbackScene>(
                [&log, name](Scene&, const SceneEvent& e) { log.push_back(name + ":" + toString(e.type)); });
        });
    scenes->gotoScene("a");
    loop.advance(0);

    stage.root().clear();
    loop.advance(1);  // the retired layer and views are freed here
    ASSERT_EQ(stage.root().numChildren(), 0);

    // A change after the loss builds the layer anew in the root.
    scenes->gotoScene("b", SceneEffect::CrossFade, 100);
    loop.advance(100);
    ASSERT_EQ(stage.root().numChildren(), 1);
    EXPECT_TRUE(scenes->find("b")->view().visible());

    stage.root().clear();
    loop.advance(1);
    log.clear();
    scenes.reset();
    EXPECT_EQ(log, (Log{"a:destroy", "b:destroy"}));
}

// A change waits for its view's pictures (the display hooks say when they are ready), at
// most kPictureWait, and then runs its whole time; the hooks hear when it has been shown.
TEST_F(SceneFixture, AChangeStartsOnceItsPicturesAreReadyOrTheWaitIsOver) {
    struct Case {
        const char* what;
        Millis readyAfter;  // -1: never ready
        Millis started;     // when the slide's effect starts
    };
    const Case cases[] = {{"ready at once", 0, 0},
                          {"ready after two frames", 30, 30},
                          {"never ready", -1, SceneManager::kPictureWait}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scenes.removeAll();
        showA();
        const Millis asked = loop.now();
        int shownCalls = 0;
        test::FakeMeasurer measurer;
        measurer.picturesReady = [&](const Group&) {
            return c.readyAfter >= 0 && loop.now() - asked >= c.readyAfter;
        };
        measurer.picturesShown = [&] { ++shownCalls; };
        measurer.installOn(stage);
        scenes.gotoScene("b", SceneEffect::SlideLeft, 300);
        loop.advance(c.started);
        EXPECT_DOUBLE_EQ(view("b").x(), 320) << "the slide has not moved yet";
        loop.advance(150);
        EXPECT_LT(view("b").x(), 320);
        EXPECT_GT(view("b").x(), 0);
        EXPECT_EQ(shownCalls, 0);
        EXPECT_EQ(log.back(), "b:willShow");
        loop.advance(160);
        EXPECT_EQ(log.back(), "b:didShow");
        EXPECT_DOUBLE_EQ(view("b").x(), 0);
        EXPECT_EQ(shownCalls, 1);
        stage.setDisplayHooks({});
    }
}
