// The native layer: the alert queue, pressing alert buttons by label and by touch, editing
// events and keyboard focus, the activity indicator and the status bar.
#include "engine/native.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/stage.h"

using namespace eng;
using Log = std::vector<std::string>;

namespace {
// The members are built in the order written, and the order matters: the loop takes the clock, the
// stage takes the loop, and the native layer takes both. Time moves only when a test advances the
// loop, so nothing here depends on real time.
struct NativeFixture : ::testing::Test {
    ManualClock clock;
    Loop loop{clock};
    Stage stage{&loop};
    Native native{loop, stage};
    Log log;

    // Both touches share id 0 and the start equals the end, so this counts as a press and release
    // and also as a tap.
    void tapAt(double x, double y) {
        stage.touch({0, TouchPhase::Began, x, y, x, y, nullptr});
        stage.touch({0, TouchPhase::Ended, x, y, x, y, nullptr});
    }
    // Walks the visible nodes and keeps the last match, so of two nodes with one name the later
    // one visited wins. A hidden or missing node gives null, so callers check for null before they
    // use the result.
    const Node* named(const std::string& name) {
        const Node* found = nullptr;
        stage.forEachVisible([&](const VisibleNode& v) {
            if (v.node->name() == name) found = v.node;
        });
        return found;
    }
    // The stage tree owns the field and the returned pointer only borrows it. The listener writes
    // each editing event to the log as one string, so a test can compare texts and order in one
    // go.
    TextField* field(double y, KeyboardType type = KeyboardType::Default, bool multiline = false) {
        auto* f = stage.root().add<TextField>(200, 30, multiline);
        f->setPosition(160, y);
        f->setKeyboard(type);
        f->setListener([this](const EditEvent& e) {
            // oldText is the whole text before the edit, and newText is only the piece put in.
            // Typing ค after "ab" logs "editing:abค(ab+ค)", and deleting it again logs
            // "editing:ab(abค+)".
            log.push_back(std::string(toString(e.phase)) + ":" + e.text +
                          (e.phase == EditPhase::Editing ? "(" + e.oldText + "+" + e.newText + ")" : ""));
        });
        return f;
    }
};
}  // namespace

TEST_F(NativeFixture, AlertsQueueNewestOnTopAndReportTheButtonFromOne) {
    std::vector<int> pressed;
    // The tens digit tells which alert's listener ran and the units digit which button it was
    // given, so 22 means the second alert, button 2.
    native.showAlert("first", "m1", {"OK"}, [&](int b) { pressed.push_back(10 + b); });
    native.showAlert("second", "m2", {"ใช่", "ไม่"}, [&](int b) {
        pressed.push_back(20 + b);
        // Shown from inside a listener, this alert must land on top of "first", which is still
        // waiting. Its empty button list is replaced by a single "OK".
        native.showAlert("third", "", {}, [&](int b3) { pressed.push_back(30 + b3); });
    });
    ASSERT_TRUE(native.topAlert());
    EXPECT_EQ(native.topAlert()->title, "second");
    EXPECT_FALSE(native.pressAlertButton("OK")) << "only the top alert's buttons";

    EXPECT_TRUE(native.pressAlertButton("ไม่"));
    EXPECT_EQ(native.topAlert()->title, "third") << "a listener may show the next alert";
    EXPECT_EQ(native.topAlert()->buttons, (std::vector<std::string>{"OK"}));
    // Cancelling reports button 0, which is below the first real button, so the third alert adds
    // 30 + 0.
    EXPECT_TRUE(native.cancelAlert());
    // "first" is on top again. Its only button is number 1 and adds 11; with no alert left, the
    // same press returns false and calls no listener.
    EXPECT_TRUE(native.pressAlertButton(1));
    EXPECT_FALSE(native.topAlert());
    EXPECT_FALSE(native.pressAlertButton(1));
    EXPECT_EQ(pressed, (std::vector<int>{22, 30, 11}));
}

TEST_F(NativeFixture, AlertTextsTooLongForTheScreenAreCutAndTheButtonsStayOnIt) {
    // 3000 digits without a space give no natural place to break a line, while the long message
    // has spaces to wrap at. The cases try each alone and then both together.
    const std::string code(3000, '7');
    const std::string longMessage = [] {
        std::string m;
        for (int i = 0; i < 200; ++i) m += "ตรวจสอบบัตรกำนัลของท่าน ";
        return m;
    }();
    struct Case {
        const char* name;
        std::string title, message;
    };
    for (const Case& c :
         {Case{"long title", "QR : " + code, "ตรวจสอบบัตรกำนัลของท่าน"},
          Case{"long message", "ยกเลิก", longMessage}, Case{"both long", "QR : " + code, longMessage}}) {
        // Declared inside the loop so that one case's press cannot pass for the next one's.
        int pressed = 0;
        native.showAlert(c.title, c.message, {"ใช่", "ไม่", "ตกลง"}, [&](int b) { pressed = b; });
        EXPECT_EQ(native.topAlert()->title, c.title) << c.name;  // the alert still holds it all
        for (const char* part : {"alertTitle", "alertMessage", "alertButton:ใช่", "alertButton:ตกลง"}) {
            const Node* node = named(part);
            ASSERT_NE(node, nullptr) << c.name << ": " << part;
            EXPECT_GE(node->contentBounds().top(), 0) << c.name << ": " << part;
            EXPECT_LE(node->contentBounds().bottom(), stage.canvasHeight()) << c.name << ": " << part;
        }
        EXPECT_LT(named("alertTitle")->contentBounds().bottom(), named("alertMessage")->contentBounds().top())
            << c.name;
        // The bounds are copied before the tap, because the tap closes the alert and the node must
        // not be used after that.
        const Rect last = named("alertButton:ตกลง")->contentBounds();
        tapAt(last.centerX(), last.centerY());
        EXPECT_EQ(pressed, 3) << c.name;
        EXPECT_FALSE(native.topAlert()) << c.name;
    }

    // A short title and a short message are left whole.
    native.showAlert("ยกเลิก", "ยกเลิกโดยผู้ใช้", {"OK"});
    // The cast is unchecked and relies on the title being a Text. A null stays null through it, so
    // the assertion below still catches a missing title.
    const auto* title = static_cast<const Text*>(named("alertTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->height(), title->measured().height);
}

TEST_F(NativeFixture, AnAlertTakesTouchesAndItsButtonsWorkByTouch) {
    int pageTouches = 0;
    auto* page = stage.root().add<Rectangle>(320, 580);
    page->setPosition(160, 290);
    // Only a Began adds to the count, but the comparison holds for every phase, so the page
    // handles whatever reaches it.
    page->addTouchListener(
        [&](const TouchEvent& e) { return (pageTouches += e.phase == TouchPhase::Began) >= 0; });

    // -1 is neither a button number nor the 0 of a cancelled alert, so it can only mean that no
    // listener ran.
    int pressed = -1;
    auto owner = std::make_unique<Lifetime>();
    native.showAlert("ออกจากโปรแกรม", "คุณต้องการออกจากโปรแกรมหรือไม่ ", {"ใช่", "ไม่"},
                     [&](int b) { pressed = b; });
    // This point lies on the page but outside the dialog. The same tap counts once the alert has
    // closed, which shows that the alert was what held it back.
    tapAt(10, 10);
    EXPECT_EQ(pageTouches, 0);
    EXPECT_TRUE(native.topAlert()) << "a touch beside the dialog does not close it";

    const Node* no = named("alertButton:ไม่");
    ASSERT_NE(no, nullptr);
    const Rect box = no->contentBounds();
    tapAt(box.centerX(), box.centerY());
    EXPECT_EQ(pressed, 2);
    EXPECT_FALSE(native.topAlert());
    tapAt(10, 10);
    EXPECT_EQ(pageTouches, 1);

    // A listener whose owner has gone is not called.
    pressed = -1;
    // The guard ties the listener to the owner, which is destroyed while the alert is still up.
    // The press then still succeeds, but the listener is skipped and pressed stays -1.
    native.showAlert(
        "late", "", {"OK"}, [&](int b) { pressed = b; }, owner->guard());
    owner.reset();
    EXPECT_TRUE(native.pressAlertButton("OK"));
    EXPECT_EQ(pressed, -1);
}

TEST_F(NativeFixture, FocusTypingAndSubmitGiveEditingEventsInOrder) {
    auto* user = field(100);
    auto* pin = field(200, KeyboardType::Number);
    tapAt(160, 100);  // a tap on a field focuses it
    EXPECT_EQ(native.keyboardFocus(), user);
    EXPECT_TRUE(native.keyboardVisible());
    EXPECT_TRUE(user->focused());
    native.typeText("ab");
    // The line break is dropped and the rest goes in. ค takes three bytes in UTF-8, so deleting by
    // bytes would leave a broken character behind.
    native.typeText("ค\n");   // no line break in one line
    native.deleteBackward();  // removes the Thai character whole
    // In a one-line field this reports "submitted" but does not end the editing; "ended:ab" comes
    // only when the focus moves on.
    native.submit();
    // The old field's "ended" must come before the new field's "began".
    native.setKeyboardFocus(pin);
    // Nothing is left after filtering, so the call returns false and no editing event is logged.
    // "4a2" keeps its digits and gives one event with "42".
    EXPECT_FALSE(native.typeText("x-"));  // a number keyboard only types digits
    native.typeText("4a2");
    native.setKeyboardFocus(nullptr);
    EXPECT_FALSE(native.keyboardVisible());
    EXPECT_FALSE(native.typeText("1"));
    EXPECT_EQ(log, (Log{"began:", "editing:ab(+ab)", "editing:abค(ab+ค)", "editing:ab(abค+)", "submitted:ab",
                        "ended:ab", "began:", "editing:42(+42)", "ended:42"}));
}

TEST_F(NativeFixture, TextBoxesTakeLineBreaksAndTheOnScreenKeysType) {
    auto* box = field(100, KeyboardType::Default, true);
    native.setKeyboardFocus(box);
    native.typeText("a");
    // In a multiline field submitting puts in a line break instead of reporting the text.
    native.submit();
    EXPECT_EQ(box->text(), "a\n");

    // Tapping a drawn key goes through the stage's touch dispatch, unlike typeText, and the box
    // must keep the focus for the letter to reach it.
    const Node* key = named("key:q");
    ASSERT_NE(key, nullptr);
    const Rect r = key->contentBounds();
    tapAt(r.centerX(), r.centerY());
    EXPECT_EQ(box->text(), "a\nq");
    EXPECT_GE(r.y, stage.canvasHeight() - Native::kKeyboardHeight) << "the keys sit at the bottom";
}

TEST_F(NativeFixture, RemovingTheFocusedFieldHidesTheKeyboardWithoutEvents) {
    auto* page = stage.root().add<Group>();
    auto* f = page->add<TextField>(100, 30);
    native.setKeyboardFocus(f);
    // The parent is removed, not the field itself, so the native layer has to notice that the
    // field left with its ancestor. The loop does not run afterwards, so f can still be passed in
    // below.
    page->removeSelf();
    EXPECT_EQ(native.keyboardFocus(), nullptr);
    EXPECT_FALSE(native.keyboardVisible());
    EXPECT_FALSE(native.typeText("x"));
    native.setKeyboardFocus(f);  // a removed field cannot take the focus
    EXPECT_FALSE(native.keyboardVisible());
}

TEST_F(NativeFixture, ActivityIndicatorBlocksTouchesAndSpinsWhileShown) {
    int touches = 0;
    auto* page = stage.root().add<Rectangle>(320, 580);
    page->setPosition(160, 290);
    page->addTouchListener(
        [&](const TouchEvent& e) { return (touches += e.phase == TouchPhase::Began) >= 0; });
    native.setActivityIndicator(true);
    tapAt(50, 50);
    EXPECT_EQ(touches, 0);
    const Node* spinner = named("spinner");
    ASSERT_NE(spinner, nullptr);
    // The angle is kept as a value, since the node's own changes when the loop advances.
    const double before = spinner->rotation();
    loop.advance(200);
    EXPECT_NE(spinner->rotation(), before);
    native.setActivityIndicator(false);
    // One pass lets the loop drop what the spinner left behind before the check for pending work.
    loop.runOnce();
    EXPECT_FALSE(loop.nextDue()) << "nothing keeps the loop busy once it is hidden";
    tapAt(50, 50);
    EXPECT_EQ(touches, 1);
}

TEST_F(NativeFixture, StatusBarHeightFollowsItsMode) {
    EXPECT_EQ(native.statusBarHeight(), 20);
    native.setStatusBar(StatusBarMode::Hidden);
    EXPECT_EQ(native.statusBarHeight(), 0);
    EXPECT_EQ(named("statusBar"), nullptr);
    native.setStatusBar(StatusBarMode::Translucent);
    EXPECT_EQ(native.statusBarHeight(), 20);
}

TEST_F(NativeFixture, ATranslucentBarLiesOnItsBackdropAndAHiddenOneOnNothing) {
    // The colour of the strip the bar draws first, if any.
    auto strip = [this]() -> std::optional<Color> {
        // The lookup finds visible nodes only, so a hidden bar gives null here and no strip.
        const auto* bar = static_cast<const Group*>(named("statusBar"));
        if (!bar || bar->children().empty()) return std::nullopt;
        const auto* box = dynamic_cast<const Rectangle*>(bar->children().front().get());
        // A first child that is no rectangle, or is narrower than the canvas, is part of the bar's
        // content and not a strip behind it.
        if (!box || box->width() < stage.canvasWidth()) return std::nullopt;
        return box->fill();
    };
    const Color red = Color::rgb255(158, 29, 34);
    native.setStatusBar(StatusBarMode::Translucent);
    EXPECT_FALSE(strip()) << "the scene shows through";
    native.setStatusBarBackdrop(red);
    ASSERT_TRUE(strip());
    EXPECT_EQ(*strip(), red);
    native.setStatusBar(StatusBarMode::Hidden);
    EXPECT_EQ(named("statusBar"), nullptr);
    // The red backdrop is still set, yet the visible bar is white: the backdrop colour shows only
    // in the translucent mode.
    native.setStatusBar(StatusBarMode::Visible);
    ASSERT_TRUE(strip());
    EXPECT_EQ(*strip(), colors::white);
}
