// The automation commands against a small demo scene on the manual clock: taps go where
// a finger would, raw touches, waits, the scanner, push, the back key, and the "@" lines.
#include "shell/automation.h"

#include <gtest/gtest.h>

#include "core_services.h"
#include "engine/console.h"
#include "engine/native.h"
#include "engine/push.h"
#include "engine/scanner.h"
#include "engine/scene.h"
#include "engine/stage.h"
#include "engine/system.h"
#include "engine/transition.h"

namespace {

// Drives the script commands against a small scene and checks what they cause. The constructor
// points `runtime` at the fixture's scanner, push service and system, hands the automation hooks
// that record their calls, then shows a scene whose listeners append to `events`. A test feeds
// script text through `run`, which moves the manual clock until the script ends, then compares
// `events`, the other records and the printed lines. A failing line prints "@fail" with its number
// and the script goes on, so one script can hold several failures.
class AutomationTest : public ::testing::Test, protected eng::test::CoreServices {
protected:
    AutomationTest() {
        runtime.scanner = &scanner;
        runtime.push = &push;
        runtime.system = &system;
        // Read through the lambda at call time, so a test may set `page` after construction; while
        // it is unset, "@state" prints the page as null.
        runtime.currentPage = [this]() -> std::optional<std::string> { return page; };
        shell::AutomationHooks hooks;
        // The returned string is the error, with empty meaning success. The path is stored before
        // the extension is judged, so a refused name such as "bad.txt" still appears in `shots`.
        hooks.screenshot = [this](const std::filesystem::path& file) {
            shots.push_back(file.string());
            return file.extension() == ".png" ? std::string() : std::string("not a PNG name");
        };
        hooks.quit = [this] { ++quits; };
        hooks.unhandledBack = [this] { events.push_back("back unhandled"); };
        // `requests` stands for the number of requests under way; a test raises and clears it
        // itself to make `waitidle` wait.
        hooks.requestsInFlight = [this] { return requests; };
        automation = std::make_unique<shell::Automation>(runtime, runner, std::move(hooks));

        scenes.registerScene("demo", [this] {
            return std::make_unique<eng::CallbackScene>([this](eng::Scene& scene, const eng::SceneEvent& e) {
                // Building on Create alone keeps the other scene events from adding a second set
                // of objects.
                if (e.type == eng::SceneEventType::Create) build(scene.view());
            });
        });
        // `user` stays null until the Create event has run `build`, and tests use it without a
        // check, so the scene has to be up before the constructor returns.
        scenes.gotoScene("demo");
        loop.advance(10);
    }

    // A button that opens the scanner, a picture, and a plain text.
    void build(eng::Group& view) {
        auto* button = view.add<eng::Group>();
        auto* face = button->add<eng::Rectangle>(120, 40);
        // Positions are centres: this 120 by 40 face covers x 100 to 220 and y 280 to 320.
        face->setPosition(160, 300);
        face->addTouchListener([this](const eng::TouchEvent& t) {
            events.push_back(std::string("button ") + eng::toString(t.phase));
            // Opens on Ended, so a press needs both its down and its up to reach the scanner.
            // Opening while an earlier scan is still open ends that one with the error
            // "cancelled".
            if (t.phase == eng::TouchPhase::Ended)
                scanner.open({"Shop code", {"qr"}, {}}, [this](const eng::ScanResult& r) {
                    events.push_back(r.ok() ? "scanned " + *r.text : "scan error " + r.error.code);
                });
            return true;
        });
        // The label has no listener of its own. It lies over the face at the same point, so a tap
        // aimed at the text goes on to the rectangle beneath it.
        button->add<eng::Text>("Scan QR-CODE", "ThaiSansNeue-Regular", 18)->setPosition(160, 300);
        auto* picture = view.add<eng::Image>("assets/menu.png", eng::BaseDir::Resource, 40, 40);
        picture->setPosition(30, 30);
        picture->addTapListener([this](const eng::TapEvent& t) {
            events.push_back("picture tap at " + std::to_string(int(t.x)) + "," + std::to_string(int(t.y)));
            return true;
        });
        user = view.add<eng::TextField>(200, 30);
        user->setPosition(160, 150);
        user->setPlaceholder("Username");
        user->setText("old name");
        user->setListener([this](const eng::EditEvent& e) {
            events.push_back(std::string("user ") + eng::toString(e.phase) + " " + e.text);
            // Submitting raises an alert, which then has to be pressed away. The callback's button
            // number counts from 1, so "OK", the second label, arrives as 2.
            if (e.phase == eng::EditPhase::Submitted)
                native.showAlert("Login Failed", "Wrong password", {"Retry", "OK"}, [this](int button) {
                    events.push_back("alert button " + std::to_string(button));
                });
        });
        auto* pad = view.add<eng::Rectangle>(320, 100);
        // Covers the full 320 width from y 430 to 530, clear of the other objects, so raw touches
        // at y 450 to 500 land here.
        pad->setPosition(160, 480);
        pad->addTouchListener([this](const eng::TouchEvent& t) {
            events.push_back(std::string("pad ") + eng::toString(t.phase) + " " + std::to_string(int(t.x)) +
                             "," + std::to_string(int(t.y)));
            return true;
        });
    }

    // Runs a whole script and returns the console lines it printed.
    std::vector<std::string> run(const std::string& script) {
        // Drops what was printed earlier, so that index 0 is the first line this script prints.
        console.clear();
        runner.feed(script);
        runner.finish();
        // The limit is in manual clock time: a script that never finishes ends the loop after
        // 60,000 ms instead of hanging the test.
        loop.advanceUntil([this] { return runner.finished(); }, 60'000);
        return console.lines();
    }

    eng::DesktopScanner scanner;
    eng::LocalPushService push{loop};
    eng::System system{"android"};
    shell::ScriptRunner runner{loop};
    // A pointer because it is built in the constructor body, after `runtime` has been filled in.
    // Declared after `runner`, it is destroyed before the runner it was given.
    std::unique_ptr<shell::Automation> automation;
    eng::console::Capture console;
    std::optional<std::string> page;
    eng::TextField* user = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> shots;
    int quits = 0;
    std::size_t requests = 0;
};

TEST_F(AutomationTest, TapsGoToWhateverIsOnTopAtTheTarget) {
    // Half a second in, a dimmer covers everything: it takes the finger, as on a phone.
    loop.after(500, [this] {
        auto* dimmer = stage.overlay().add<eng::Rectangle>(320, 580);
        // Centred at 160,290 with a size of 320 by 580, so it spans the whole stage. It has no
        // listener: blocking touches is enough to keep them from the objects below.
        dimmer->setPosition(160, 290);
        dimmer->setAlpha(0.5);
        dimmer->setBlocksTouches(true);
        events.push_back("dimmed");
    });
    auto lines =
        run("tap \"Scan QR-CODE\"\ntapimage menu.png\ntap 30 30\ntap \"QR-CODE\"\n"
            "wait 600\n"
            "tap \"Scan QR-CODE\"\ntapimage menu.png\ntap nowhere-to-be-seen\ntapimage other.png\n");
    EXPECT_EQ(events, (std::vector<std::string>{"button began", "button ended", "picture tap at 30,30",
                                                "picture tap at 30,30", "button began", "button ended",
                                                "scan error cancelled", "dimmed"}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "@fail line 8 (tap nowhere-to-be-seen): no visible object shows \"nowhere-to-be-seen\"");
    EXPECT_EQ(lines[1], "@fail line 9 (tapimage other.png): no visible image file ends with \"other.png\"");
    // Two lines failed and the status is still 1, so it tells that something failed and not how
    // often.
    EXPECT_EQ(runner.exitStatus(), 1);
}

TEST_F(AutomationTest, RawTouchesAndSwipesMoveOnTheClock) {
    const eng::Millis before = loop.now();
    run("down 10 450\nup 20 460\nswipe 300 500 100 500 100\nup 1 1\n");
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(events[0], "pad began 10,450");
    // `up` at a new place first moves the finger there and then lifts it, so a down and an up give
    // three events.
    EXPECT_EQ(events[1], "pad moved 20,460");
    EXPECT_EQ(events[2], "pad ended 20,460");
    EXPECT_EQ(events[3], "pad began 300,500");
    // The last move already stands on the end point, so the finger lifts where the swipe was told
    // to finish.
    EXPECT_EQ(events[events.size() - 2], "pad moved 100,500");
    EXPECT_EQ(events.back(), "pad ended 100,500");
    EXPECT_EQ(events.size(), 3u + 1u + 6u + 1u) << "six frames of moves in 100 ms";
    EXPECT_GE(loop.now() - before, 100);
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{"@fail line 4 (up 1 1): no touch is down (use down X Y first)"}));
}

TEST_F(AutomationTest, WaitsEndWhenTheTextComesOrGoes) {
    eng::Text* late = nullptr;
    loop.after(700,
               [&] { late = stage.root().add<eng::Text>("ยินดีต้อนรับ สมาชิก", "ThaiSansNeue-Regular", 20); });
    loop.after(1500, [&] { late->removeSelf(); });
    // The text appears at 700 ms, within the 1000 allowed, and goes at 1500. The last wait then
    // runs its full 250 ms, so the script ends near 1750; the upper bound leaves 100 ms for frame
    // steps.
    const eng::Millis start = loop.now();
    auto lines = run("waitfor ยินดีต้อนรับ 1000\nstate\nwaitgone ยินดีต้อนรับ\nwaitfor \"never there\" 250\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        lines[1],
        "@fail line 4 (waitfor \"never there\" 250): no visible text shows \"never there\" after 250 ms");
    EXPECT_GE(loop.now() - start, 1500 + 250);
    EXPECT_LT(loop.now() - start, 1500 + 250 + 100);
}

TEST_F(AutomationTest, WaitIdleWaitsForSlidesCoastingAndRequestsButNotForALaterTimer) {
    auto* box = stage.root().add<eng::Rectangle>(40, 40);
    // A carousel's next picture, every two seconds: a timer that far off is no motion.
    loop.every(2000, 0, [](int) {});
    std::vector<eng::Millis> marks;
    auto define = [this](const char* name, std::function<void()> fn) {
        // `fn` is captured by value because the command runs long after this call of `define` has
        // returned.
        runner.define(name, 0, 0, name, [fn](const shell::Command&) {
            fn();
            return shell::Outcome::done();
        });
    };
    define("mark", [&] { marks.push_back(loop.now()); });
    // A keyboard lift: 100 ms before it starts, 200 ms on its way.
    define("lift", [&] { transitions.to(*box, eng::Tween().y(100).time(200).delay(100)); });
    // A flick coasting on, a frame at a time, for 20 frames.
    define("flick", [&] { loop.every(16, 20, [](int) {}); });
    // A request answered after 700 ms.
    define("request", [&] {
        requests = 1;
        loop.after(700, [this] { requests = 0; });
    });
    define("slide", [&] { transitions.to(*box, eng::Tween().x(300).time(1000)); });

    auto lines =
        run("mark\nlift\nwaitidle\nmark\nflick\nwaitidle\nmark\nrequest\nwaitidle\nmark\n"
            "waitidle\nmark\nslide\nwaitidle 200\nwaitidle x\n");
    ASSERT_EQ(marks.size(), 5u);
    // The 100 ms delay counts as motion to come: 100 + 200 = 300. Were it ignored, `waitidle`
    // would return before the lift had even begun.
    EXPECT_GE(marks[1] - marks[0], 300);
    EXPECT_GE(marks[2] - marks[1], 20 * 16);
    EXPECT_GE(marks[3] - marks[2], 700);
    EXPECT_LT(marks[4] - marks[3], 50) << "at rest already: at once, the carousel's timer ahead or not";
    // The waits add up to about 300 + 320 + 700 = 1320 ms, so staying under 1900 shows that the
    // timer due at 2000 was never waited for.
    EXPECT_LT(marks[3] - marks[0], 1900) << "never waited for the carousel";
    // A slide longer than the time given fails the line and says what still moved.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "@fail line 14 (waitidle 200): still not at rest after 200 ms: an animation is running");
    EXPECT_EQ(lines[1], "@fail line 15 (waitidle x): the time must be a whole number of ms");
}

TEST_F(AutomationTest, AnswersTheScannerAndDeliversPushAndBack) {
    std::vector<std::string> pushes;
    push.start("app", "project",
               [&](const std::string& message, const std::optional<nlohmann::json>& data, bool active) {
                   pushes.push_back(message + " " + (data ? data->dump() : "none") +
                                    (active ? " active" : " background"));
               });
    system.addBackListener([this] {
        // Returning true marks the key as handled, so the `unhandledBack` hook stays silent.
        events.push_back("back handled");
        return true;
    });
    auto lines =
        run("scan nothing-open\n"
            "tap \"Scan QR-CODE\"\nstate\nscan \"SHOP 42\"\n"
            "tap \"Scan QR-CODE\"\nscancancel\n"
            "push {\"message\": \"Stamp added\", \"data\": {\"id\": 7}, \"active\": false}\n"
            "push {\"message\": \"Hello\"}\npush {\"data\": {}}\npush [1]\n"
            "back\n"
            "focus Username\nback\nstate\nback\n");  // the first back only puts the keyboard away
    EXPECT_EQ(pushes, (std::vector<std::string>{"Stamp added {\"id\":7} background", "Hello none active"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), std::string("scanned SHOP 42")), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), std::string("scan error cancelled")), 1);
    EXPECT_EQ(events.back(), "back handled");
    EXPECT_EQ(std::count(events.begin(), events.end(), std::string("back handled")), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), std::string("user ended old name")), 1);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[4].find("\"keyboard\":false"), std::string::npos) << lines[4];
    EXPECT_EQ(lines[0], "@fail line 1 (scan nothing-open): the scanner is not open");
    EXPECT_NE(lines[1].find("\"scanner\":true"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "@fail line 9 (push {\"data\": {}}): push wants \"message\" as a string");
    EXPECT_EQ(lines[3], "@fail line 10 (push [1]): push wants a JSON object");
}

TEST_F(AutomationTest, APushNestedPastTheJsonLimitFailsItsLine) {
    int delivered = 0;
    push.start("app", "project",
               [&](const std::string&, const std::optional<nlohmann::json>&, bool) { ++delivered; });
    // The brackets balance, so the text is well-formed JSON and depth alone is what gets it
    // refused. The second push shows that the script carries on afterwards.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    auto lines =
        run("push {\"message\": \"x\", \"data\": {\"a\": " + deep + "}}\npush {\"message\": \"y\"}\n");
    EXPECT_EQ(delivered, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("push wants a JSON object (nested deeper than 64 levels)"), std::string::npos);
}

TEST_F(AutomationTest, TypesIntoTheFocusedFieldAndPressesAlertButtons) {
    auto lines =
        run("type nobody-focused\nfocus Username\nstate\ntype \"สมชาย\"\nsubmit\nalert\n"
            "alertpress Cancel\nalertpress OK\nalert\nalertpress OK\n");
    EXPECT_EQ(user->text(), "สมชาย");
    std::vector<std::string> userEvents;
    for (const auto& e : events)
        if (e.rfind("user ", 0) == 0 || e.rfind("alert ", 0) == 0) userEvents.push_back(e);
    ASSERT_GE(userEvents.size(), 4u);
    EXPECT_EQ(userEvents.front(), "user began old name");
    EXPECT_EQ(userEvents[userEvents.size() - 4], "user editing สมชาย");
    EXPECT_EQ(userEvents[userEvents.size() - 3], "user submitted สมชาย");
    EXPECT_EQ(userEvents[userEvents.size() - 2], "user ended สมชาย") << "the return key ends editing";
    EXPECT_EQ(userEvents.back(), "alert button 2");
    // Erasing goes character by character, like a held backspace key.
    EXPECT_EQ(std::count_if(userEvents.begin(), userEvents.end(),
                            [](const std::string& e) { return e.rfind("user editing", 0) == 0; }),
              9);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "@fail line 1 (type ******): no field has the keyboard focus (use focus TEXT first)");
    EXPECT_EQ(lines[1],
              "@state {\"scene\":\"demo\",\"page\":null,\"alert\":false,\"scanner\":false,\"keyboard\":true,"
              "\"device\":{\"name\":null,\"width\":320,\"height\":580}}");
    EXPECT_EQ(
        lines[2],
        "@alert {\"title\":\"Login Failed\",\"message\":\"Wrong password\",\"buttons\":[\"Retry\",\"OK\"]}");
    // A label that does not exist leaves the alert open, which is why the next line can still
    // press "OK".
    EXPECT_EQ(lines[3],
              "@fail line 7 (alertpress Cancel): the alert has no button \"Cancel\"; its buttons are "
              "[\"Retry\",\"OK\"]");
    EXPECT_EQ(lines[4], "@alert null");
    EXPECT_EQ(lines[5], "@fail line 10 (alertpress OK): no alert is shown");
}

// A failure line repeats the text of `type` only when it went to a plain field: with no
// field focused, into a password field or in a string that does not parse, it may be a password.
TEST_F(AutomationTest, AFailureLineRepeatsTheTextRefusedByAPlainField) {
    user->setKeyboard(eng::KeyboardType::Number);  // takes no letters
    auto lines = run("focus Username\ntype abc\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "@fail line 2 (type abc): the field took none of \"abc\"");
}

TEST_F(AutomationTest, AFailureLineNeverRepeatsTextThatMayBeAPassword) {
    user->setKeyboard(eng::KeyboardType::Number);
    user->setSecure(true);
    auto lines = run("type hush-a\nfocus Username\ntype hush-b\ntype \"hush-\\q\"\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "@fail line 1 (type ******): no field has the keyboard focus (use focus TEXT first)");
    EXPECT_EQ(lines[1], "@fail line 3 (type ******): the field took none of the text");
    // A line that does not parse is reported without its text. Column 6 is where the quoted string
    // opens, just after "type ", and not where the bad escape stands.
    EXPECT_EQ(lines[2], "@fail line 4: bad JSON string at column 6");
    for (const auto& line : lines) EXPECT_EQ(line.find("hush"), std::string::npos) << line;
}

TEST_F(AutomationTest, ReportsSceneAndPageAndWhatIsOnScreen) {
    page = "stampbook";
    auto lines = run("dump\nscreenshot shots/a.png\nscreenshot bad.txt\nquit\ntap 1 1\n");
    ASSERT_EQ(lines.size(), 2u);
    auto dump = nlohmann::json::parse(lines[0].substr(std::string("@dump ").size()));
    EXPECT_EQ(lines[0].rfind("@dump {\"scene\":\"demo\",\"page\":\"stampbook\",\"texts\":[", 0), 0u)
        << lines[0];
    ASSERT_GE(dump["texts"].size(), 1u);
    EXPECT_EQ(dump["texts"][0]["text"], "Scan QR-CODE");
    ASSERT_EQ(dump["fields"].size(), 1u);
    EXPECT_EQ(dump["fields"][0]["placeholder"], "Username");
    EXPECT_EQ(dump["images"][0]["file"], "assets/menu.png");
    // The dump gives the left edge, not the centre: 30 - 40 / 2 = 10.
    EXPECT_EQ(dump["images"][0]["x"], 10);
    EXPECT_EQ(lines[1], "@fail line 3 (screenshot bad.txt): not a PNG name");
    EXPECT_EQ(shots, (std::vector<std::string>{"shots/a.png", "bad.txt"}));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(std::find(events.begin(), events.end(), "picture tap at 1,1") == events.end());
}

// A text under the on-screen keyboard cannot be touched: the keyboard takes the finger,
// so the line fails rather than seem to tap; once the keyboard is away the tap lands.
TEST_F(AutomationTest, ALabelledTapUnderTheKeyboardFailsItsLine) {
    auto* below = stage.root().add<eng::Text>("Send", "ThaiSansNeue-Regular", 18);
    below->setPosition(160, 540);
    below->addTouchListener([this](const eng::TouchEvent& t) {
        if (t.phase == eng::TouchPhase::Ended) events.push_back("send");
        return true;
    });
    // `tap m` finds its label on the keyboard itself and adds to the typed "ab". Submitting ends
    // editing but raises the alert, so that is pressed and motion waited out before "Send" is
    // tapped again.
    auto lines = run("focus Username\ntype ab\ntap Send\ntap m\nsubmit\nalertpress OK\nwaitidle\ntap Send\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "@fail line 3 (tap Send): \"Send\" is under the on-screen keyboard");
    EXPECT_EQ(user->text(), "abm") << "the keyboard's own keys take taps";
    EXPECT_EQ(std::count(events.begin(), events.end(), "send"), 1);
}

// A password a recorded session kept out of its file comes from the environment, and
// neither its name's value nor the text ever shows on the console.
TEST_F(AutomationTest, TypesecretTypesAnEnvironmentVariableUnseen) {
    ::setenv("VELORA_TEST_SECRET", "hush-123", 1);
    ::unsetenv("VELORA_TEST_MISSING");
    user->setSecure(true);
    auto lines =
        run("typesecret VELORA_TEST_SECRET\nfocus Username\ntypesecret VELORA_TEST_SECRET\n"
            "typesecret VELORA_TEST_MISSING\n");
    // The failed fourth line leaves the field as it was; a missing variable neither clears the
    // text nor types an empty one.
    EXPECT_EQ(user->text(), "hush-123");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "@fail line 1 (typesecret ******): no field has the keyboard focus (use focus TEXT first)");
    // Here the variable's name is printed, since whoever runs the script needs to know what to
    // set; with no field focused the argument is masked, as it is for `type`.
    EXPECT_EQ(lines[1],
              "@fail line 4 (typesecret VELORA_TEST_MISSING): the environment has no VELORA_TEST_MISSING "
              "(the text to type)");
    for (const auto& line : lines) EXPECT_EQ(line.find("hush"), std::string::npos) << line;
}

}  // namespace
