// The session recorder on a small screen and the manual clock: what a touch is written as
// (a label only where it finds the same object again), typing with its final text and a
// password kept out, and the pauses between acts as waits for the app or the tester's own.
#include "shell/session_recorder.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core_services.h"
#include "shell/automation.h"

namespace fs = std::filesystem;

namespace {

class SessionRecorderTest : public ::testing::Test, protected eng::test::CoreServices {
protected:
    SessionRecorderTest() {
        file = fs::temp_directory_path() / ("velora-recorder-" + std::to_string(::getpid()) + ".velora");
        auto& root = stage.root();
        // A button with a label of its own, two "More" texts (a label that finds the first
        // only), a picture, two fields and a text that slides when touched.
        auto* face = root.add<eng::Rectangle>(120, 40);
        face->setPosition(160, 100);
        face->addTouchListener([](const eng::TouchEvent&) { return true; });
        root.add<eng::Text>("Send", "sans", 18)->setPosition(160, 100);
        root.add<eng::Text>("More", "sans", 18)->setPosition(60, 160);
        root.add<eng::Text>("More", "sans", 18)->setPosition(260, 160);
        root.add<eng::Image>("assets/menu.png", eng::BaseDir::Resource, 40, 40)->setPosition(30, 30);
        name = root.add<eng::TextField>(200, 30);
        name->setPosition(160, 220);
        name->setPlaceholder("Name");
        password = root.add<eng::TextField>(200, 30);
        password->setPosition(160, 260);
        password->setPlaceholder("Password");
        password->setSecure(true);
        slider = root.add<eng::Text>("Slide", "sans", 18);
        slider->setPosition(160, 320);
        slider->addTouchListener([this](const eng::TouchEvent& e) {
            if (e.phase == eng::TouchPhase::Ended) transitions.to(*slider, eng::Tween().alpha(0.5).time(300));
            return true;
        });
        std::string error;
        recorder = shell::SessionRecorder::open(
            file, runtime, [this] { return shell::whatMoves(loop, 0).has_value(); }, "# heading", error);
        EXPECT_TRUE(recorder) << error;
    }
    ~SessionRecorderTest() override { fs::remove(file); }

    // Time passing with the window's loop: a pass, then the recorder looks.
    void idle(eng::Millis ms) {
        for (eng::Millis t = 0; t < ms; t += 10) {
            loop.advance(10);
            recorder->pass();
        }
    }
    void tap(double x, double y, eng::Millis held = 50) {
        recorder->touchBegan({x, y});
        touch(eng::TouchPhase::Began, x, y);
        idle(held);
        recorder->touchEnded({x, y});
        touch(eng::TouchPhase::Ended, x, y);
        recorder->pass();
    }
    void touch(eng::TouchPhase phase, double x, double y) {
        eng::TouchEvent e;
        e.phase = phase;
        e.x = e.xStart = x;
        e.y = e.yStart = y;
        stage.touch(e);
    }
    void type(const std::string& text) {
        for (char c : text) recorder->typing([&] { native.typeText(std::string(1, c)); });
    }
    std::string recorded() {
        recorder->finish();
        std::ifstream in(file);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    fs::path file;
    std::unique_ptr<shell::SessionRecorder> recorder;
    eng::TextField* name = nullptr;
    eng::TextField* password = nullptr;
    eng::Text* slider = nullptr;
};

TEST_F(SessionRecorderTest, ATouchIsWrittenByALabelOnlyWhereTheLabelFindsItAgain) {
    tap(160, 100);                    // the button's label
    tap(60, 160);                     // the first "More": its label finds the other
    tap(30, 30);                      // the picture
    tap(5, 500);                      // nothing there
    tap(60, 160, 800);                // held: a long press
    recorder->touchBegan({10, 400});  // a drag
    recorder->touchMoved({60, 410});
    idle(200);
    recorder->touchEnded({110, 420});
    native.showAlert("Sure?", "", {"No", "Yes"});
    const std::string yes = "alertButton:Yes";
    eng::Point yesAt{};
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.node->name() == yes) yesAt = {v.bounds.centerX(), v.bounds.centerY()};
    });
    tap(yesAt.x, yesAt.y);
    EXPECT_EQ(recorded(),
              "# heading\n"
              "tap \"Send\"\n"
              "tap 60 160\n"
              "tapimage \"menu.png\"\n"
              "tap 5 500\n"
              "down 60 160\n"
              "wait 800\n"
              "up 60 160\n"
              "swipe 10 400 110 420 200\n"
              "alertpress \"Yes\"\n");
}

TEST_F(SessionRecorderTest, TypingIsItsFieldsFinalTextAndAPasswordStaysOutOfTheFile) {
    native.setKeyboardFocus(name);
    type("somchai");
    recorder->typing([&] { native.deleteBackward(); });
    native.setKeyboardFocus(password);
    recorder->pass();  // the first field was left
    type("hush-123");
    recorder->act("submit");
    password->setText("");
    native.setKeyboardFocus(password);
    type("hush-123");  // the same password again is the same variable
    const std::string text = recorded();
    EXPECT_EQ(text,
              "# heading\n"
              "focus \"Name\"\n"
              "type \"somcha\"\n"
              "focus \"Password\"\n"
              "# a password was typed here; it is not kept: replay with VELORA_SECRET_1 set to it\n"
              "typesecret VELORA_SECRET_1\n"
              "submit\n"
              "focus \"Password\"\n"
              "typesecret VELORA_SECRET_1\n");
    EXPECT_EQ(text.find("hush"), std::string::npos);
}

TEST_F(SessionRecorderTest, PausesWaitForTheAppsMotionAndKeepTheTestersOwnWaits) {
    idle(1000);  // the tester looks at a calm screen
    tap(160, 320);
    idle(1500);  // the slide (300 ms), then the tester reads
    tap(160, 100);
    idle(100);  // too short to be a wait
    tap(160, 100);
    tap(160, 320);
    idle(120);  // the slide is still under way
    tap(160, 100);
    idle(1000);
    // A timer far off moves the app later on its own: calm, the motion, calm again.
    loop.after(400, [this] { transitions.to(*slider, eng::Tween().alpha(1).time(300)); });
    idle(1000);
    recorder->act("back");
    tap(160, 320);
    idle(50);
    EXPECT_EQ(recorded(),
              "# heading\n"
              "wait 1000\n"
              "tap \"Slide\"\n"
              "waitidle\n"
              "wait 1200\n"
              "tap \"Send\"\n"
              "tap \"Send\"\n"
              "tap \"Slide\"\n"
              "wait 120\n"
              "tap \"Send\"\n"
              "waitidle\n"  // the rest of the slide
              "wait 1260\n"
              "waitidle\n"  // the timer's fade
              "wait 300\n"
              "back\n"
              "tap \"Slide\"\n"
              "waitidle\n");
}

}  // namespace
