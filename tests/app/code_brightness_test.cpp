// Full brightness while a code is on screen for a scanner: the holds of the pages that show
// one raise the screen and every road out of them gives the phone its own setting back
// (their own back button, the side menu, logout), as do the background and
// the end of the app; the foreground raises it again while such a page is still shown.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "app_fixture.h"
#include "class/arranger.h"
#include "engine/brightness.h"
#include "engine/system.h"
#include "lib/code_brightness.h"
#include "lib/jvar.h"
#include "lib/lib_language.h"
#include "view/home_scene.h"

namespace velora::testing {
namespace {

TEST(CodeBrightness, HoldsRaiseOnceAndTheLastOneRestores) {
    eng::console::Capture console;
    eng::SimulatedBrightness screen(0.3);
    eng::System system;
    CodeBrightness brightness(&screen, &system);
    {
        auto first = brightness.hold();
        EXPECT_TRUE(screen.held());
        EXPECT_DOUBLE_EQ(screen.level(), 1.0);
        {
            auto second = brightness.hold();  // the next page is built before the last one goes
            auto moved = std::move(second);
        }
        EXPECT_TRUE(screen.held()) << "one hold still stands";
    }
    EXPECT_FALSE(screen.held());
    EXPECT_DOUBLE_EQ(screen.level(), 0.3);
    EXPECT_TRUE(console.contains("Brightness: 1.00 (held by the app)"));
    EXPECT_TRUE(console.contains("Brightness: 0.30 (the phone's setting)"));
}

TEST(CodeBrightness, BackgroundRestoresForegroundRaisesAgainAndTheEndRestores) {
    eng::SimulatedBrightness screen(0.4);
    eng::System system;
    auto brightness = std::make_unique<CodeBrightness>(&screen, &system);
    system.notifyActive(false);
    auto hold = brightness->hold();  // a page built while in the background does not raise
    EXPECT_FALSE(screen.held());
    system.notifyActive(true);
    EXPECT_TRUE(screen.held());
    system.notifyActive(false);
    EXPECT_FALSE(screen.held());
    system.notifyActive(true);
    EXPECT_TRUE(screen.held());
    system.notifyExit();
    EXPECT_FALSE(screen.held()) << "the app ends with the phone's own setting";
    system.notifyActive(false);
    system.notifyActive(true);
    EXPECT_FALSE(screen.held()) << "nothing raises it once the app has ended";

    auto kept = std::make_unique<CodeBrightness>(&screen, &system);
    auto other = kept->hold();
    kept.reset();  // the app goes before a page's hold: restored, and the hold ends quietly
    brightness.reset();
    EXPECT_FALSE(screen.held());
}

// The pages that show a code, reached in the main scene of a stored session.
class CodeBrightnessOnPages : public ::testing::Test {
public:
    void SetUp() override {
        fx.runtime.brightness = &screen;
        fx.launchWithSession();
        home = dynamic_cast<HomeScene*>(fx.scenes.find("view.home"));
        ASSERT_NE(home, nullptr);
        ASSERT_NE(home->arranger(), nullptr);
    }
    void open(const std::string& page) {
        jvar.create_qr_now = "1";  // the stamp-deduction QR at its code stage
        jvar.create_qr_stamp_id = "S1";
        jvar.create_qr_amount = "2";
        jvar.create_market_id = "6100002";
        jvar.memory_card_number = "12345";
        jvar.arr_go_option = "memory_card";
        home->arranger()->gotoPage(page);
        fx.advance(400);
    }
    // Opens the side menu and taps row `row` (the last of a member's is logout).
    bool sideMenuRow(int row) {
        eng::TouchEvent e;
        e.phase = eng::TouchPhase::Began;
        home->arranger()->JmenuList(e);
        fx.advance(300);
        fx.tapAt(85, 280 + 44 * row + 22);
        fx.advance(400);
        return true;
    }
    std::string page() const { return home->arranger()->currentPageId().value_or(""); }
    bool tapNamed(const std::string& name) {
        const eng::Node* found = nullptr;
        fx.stage.forEachVisible([&](const eng::VisibleNode& v) {
            if (v.node->name() == name && !v.bounds.empty()) found = v.node;
        });
        if (!found) return false;
        const auto box = found->contentBounds();
        fx.tapAt(box.centerX(), box.centerY());
        fx.advance(400);
        return true;
    }

    eng::SimulatedBrightness screen{0.5};
    AppFixture fx;
    HomeScene* home = nullptr;
};

struct Road {
    const char* name;
    // Takes the road out of the page; false when the page does not offer it.
    std::function<bool(CodeBrightnessOnPages&)> take;
};

TEST_F(CodeBrightnessOnPages, EveryRoadOutOfEveryCodePageRestoresTheBrightness) {
    // None of them shows the bottom menu; the hubs it leads to hold no code.
    const char* pages[] = {"stampchange_confirm_barcode", "create_qr_cut_stamp", "memory_card_detail"};
    const Road roads[] = {
        {"own back",
         [](CodeBrightnessOnPages& t) {
             return t.fx.tap("ย้อนกลับ") || t.fx.tap("เมนู") || t.tapNamed("cardViewBack");
         }},
        {"side menu", [](CodeBrightnessOnPages& t) { return t.sideMenuRow(0); }},
        {"logout",
         [](CodeBrightnessOnPages& t) {
             if (!t.sideMenuRow(5) || !t.fx.pressAlert(dict("yes"))) return false;
             t.fx.advance(2000);
             return true;
         }},
    };
    std::map<std::string, int> taken;
    for (const char* id : pages)
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(id) + " by " + road.name);
            if (!fx.scenes.exists("view.home")) {
                fx.launchWithSession();
                home = dynamic_cast<HomeScene*>(fx.scenes.find("view.home"));
                ASSERT_NE(home, nullptr);
            }
            open(id);
            ASSERT_EQ(page(), id);
            ASSERT_TRUE(screen.held()) << "full brightness while the code is shown";
            if (!road.take(*this)) continue;  // this page has no such road
            taken[road.name] += 1;
            EXPECT_NE(fx.scenes.exists("view.home") ? page() : std::string("(logged out)"), id);
            EXPECT_FALSE(screen.held()) << "the phone's setting once the page is left";
            EXPECT_DOUBLE_EQ(screen.level(), 0.5);
        }
    for (const Road& road : roads) EXPECT_GT(taken[road.name], 0) << road.name << " was never taken";
}

TEST_F(CodeBrightnessOnPages, BackgroundForegroundAndExitWhileACodeIsShown) {
    open("memory_card_detail");
    ASSERT_TRUE(screen.held());
    fx.system.notifyActive(false);
    EXPECT_FALSE(screen.held());
    fx.system.notifyActive(true);
    EXPECT_TRUE(screen.held()) << "back to the counter: full again";
    home->arranger()->gotoPage("A_MemoryCard");
    fx.advance(400);
    EXPECT_FALSE(screen.held());
    fx.system.notifyActive(false);
    fx.system.notifyActive(true);
    EXPECT_FALSE(screen.held()) << "a page without a code does not raise it";

    open("memory_card_detail");
    ASSERT_TRUE(screen.held());
    fx.system.notifyExit();
    EXPECT_FALSE(screen.held());
}

}  // namespace
}  // namespace velora::testing
