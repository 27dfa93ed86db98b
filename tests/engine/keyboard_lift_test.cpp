// The keyboard lift: a form slides up while one of its fields has the keyboard focus and
// back once none has, judged where the focus settles, so that moving between fields,
// the return key, the back key's keyboard step and a touch on the background each leave
// the form where the keyboard needs it.
#include "engine/keyboard_lift.h"

#include <gtest/gtest.h>

#include "core_services.h"

using namespace eng;

namespace {
struct LiftFixture : ::testing::Test, test::CoreServices {
    Group* form = stage.root().add<Group>();
    Rectangle* background = form->add<Rectangle>(320, 580);
    TextField* user = form->add<TextField>(200, 30);
    TextField* password = form->add<TextField>(200, 30);
    KeyboardLift lift{runtime, {.distance = 240}};

    void SetUp() override {
        background->setAnchor(0, 0);
        user->setPosition(160, 485);
        password->setPosition(160, 530);
        lift.setGroup(*form);
        lift.addField(*user);
        lift.addField(*password);
        lift.catchTouches(*background);
    }
    void touch(TouchPhase phase, double x, double y) { stage.touch({0, phase, x, y, x, y, nullptr}); }
    void tapAt(double x, double y) {
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
    }
    // Taps a field where it is on the screen now, as a finger would.
    void tapField(const TextField& field) {
        const Rect r = field.contentBounds();
        tapAt(r.centerX(), r.centerY());
    }
};
}  // namespace

TEST_F(LiftFixture, LiftsAfterItsDelayAndHoldsWhileTheFocusMovesBetweenFields) {
    // However long the member waits on the first field, moving to the second keeps the form
    // up: the slide not yet begun, under way, or done. Until the slide has uncovered it the
    // second field lies under the keyboard, so the focus moves as the automation's does.
    // A real finger rests on the glass a while between touching down and lifting.
    struct Move {
        Millis wait;
        bool byTap;
        Millis held = 0;
    };
    for (Move move :
         {Move{0, false}, Move{150, false}, Move{500, false}, Move{500, true}, Move{500, true, 150}}) {
        SCOPED_TRACE(testing::Message()
                     << move.wait << (move.byTap ? " ms, a tap held " : " ms") << move.held);
        native.setKeyboardFocus(nullptr);
        loop.advance(400);
        ASSERT_DOUBLE_EQ(form->y(), 0);

        tapField(*user);
        loop.advance(move.wait);
        if (move.byTap) {
            const Rect r = password->contentBounds();
            touch(TouchPhase::Began, r.centerX(), r.centerY());
            loop.advance(move.held);
            touch(TouchPhase::Ended, r.centerX(), r.centerY());
        } else
            native.setKeyboardFocus(password);
        EXPECT_EQ(native.keyboardFocus(), password) << "the tap reached the field, not the background";
        double lowest = form->y();
        for (int i = 0; i < 40; ++i) {
            loop.advance(10);
            lowest = std::max(lowest, form->y());
        }
        EXPECT_DOUBLE_EQ(form->y(), -240);
        EXPECT_TRUE(lift.lifted());
        EXPECT_TRUE(native.keyboardVisible());
        if (move.wait >= 300) {
            EXPECT_DOUBLE_EQ(lowest, -240) << "no dip on the way from one field to the next";
        }
    }
}

TEST_F(LiftFixture, ReturnBackgroundAndBackKeyPutTheKeyboardAwayAndLowerTheFormOnce) {
    struct Case {
        const char* name;
        std::function<void(LiftFixture&)> leave;
    };
    const Case cases[] = {
        {"return key", [](LiftFixture& f) { f.native.submit(); }},
        {"background", [](LiftFixture& f) { f.tapAt(160, 100); }},
        {"back key", [](LiftFixture& f) { EXPECT_TRUE(f.native.dismissKeyboard()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        native.setKeyboardFocus(password);
        loop.advance(400);
        ASSERT_DOUBLE_EQ(form->y(), -240);
        const std::size_t before = transitions.count();
        c.leave(*this);
        EXPECT_FALSE(native.keyboardVisible());
        EXPECT_EQ(native.keyboardFocus(), nullptr);
        loop.advance(1);
        EXPECT_EQ(transitions.count(), before + 1) << "one slide down";
        loop.advance(400);
        EXPECT_DOUBLE_EQ(form->y(), 0);
        EXPECT_FALSE(lift.lifted());
    }
    EXPECT_FALSE(native.dismissKeyboard()) << "no keyboard: the back key is the app's";
}

TEST_F(LiftFixture, OnlyItsOwnFieldsLiftAndAFormThatIsGoneIsLeftAlone) {
    auto* other = stage.root().add<TextField>(200, 30);
    other->setPosition(160, 100);
    native.setKeyboardFocus(other);
    loop.advance(400);
    EXPECT_DOUBLE_EQ(form->y(), 0) << "a field of another form";

    native.setKeyboardFocus(user);
    loop.advance(400);
    ASSERT_DOUBLE_EQ(form->y(), -240);
    native.setKeyboardFocus(other);  // the focus leaves the form: it lowers
    loop.advance(400);
    EXPECT_DOUBLE_EQ(form->y(), 0);

    // A page removed while its field has the focus: the keyboard goes, nothing touches it.
    native.setKeyboardFocus(user);
    form->removeSelf();
    loop.advance(400);
    EXPECT_FALSE(native.keyboardVisible());
}

TEST_F(LiftFixture, ALiftDestroyedBeforeItsSettleDoesNothing) {
    auto second = std::make_unique<KeyboardLift>(runtime, LiftMotion{.distance = 100});
    second->setGroup(*form);
    second->addField(*user);
    native.setKeyboardFocus(user);
    second.reset();  // its settle was posted; the page is gone before it runs
    loop.advance(400);
    EXPECT_DOUBLE_EQ(form->y(), -240) << "only the fixture's lift moved the form";
    native.setKeyboardFocus(nullptr);
    loop.advance(400);
    EXPECT_DOUBLE_EQ(form->y(), 0);
}

TEST_F(LiftFixture, EachFieldLiftsTheFormUntilItAndItsButtonClearTheKeyboard) {
    // With a short distance of its own the form rises as far as each field needs: its foot
    // (and its button's) ends 8 above the keyboard's top at 364.
    lift.setDistance(100);
    TextField* note = form->add<TextField>(200, 100, true);
    note->setPosition(160, 400);
    Rectangle* send = form->add<Rectangle>(100, 30);
    send->setPosition(160, 540);
    lift.addField(*note, *send);
    TextField* high = form->add<TextField>(200, 30);
    high->setPosition(160, 200);
    lift.addField(*high);

    const std::pair<TextField*, double> steps[] = {
        {user, 500 + 8 - 364}, {note, 555 + 8 - 364}, {password, 545 + 8 - 364}, {high, 100}, {nullptr, 0}};
    for (const auto& [field, lifted] : steps) {
        native.setKeyboardFocus(field);
        loop.advance(400);
        EXPECT_DOUBLE_EQ(form->y(), -lifted) << (field ? field->name() : "no field");
        EXPECT_DOUBLE_EQ(lift.liftedBy(), lifted);
    }
    EXPECT_FALSE(lift.lifted());

    // A field asked again with a lower button (a later stage) moves the lifted form on.
    native.setKeyboardFocus(user);
    loop.advance(400);
    send->setPosition(160, 560);
    lift.addField(*user, *send);
    loop.advance(400);
    EXPECT_DOUBLE_EQ(form->y(), -(575 + 8 - 364));
}

TEST_F(LiftFixture, AControlKeptBelowTheBarBoundsTheDistanceButNeverCoversTheField) {
    // A heading whose top is at 135 under a bar ending at 20: 115 units of room.
    Rectangle* heading = form->add<Rectangle>(320, 30);
    heading->setPosition(160, 150);
    lift.keepBelow(*heading, 20);
    TextField* middle = form->add<TextField>(200, 30);
    middle->setPosition(160, 300);
    lift.addField(*middle);

    native.setKeyboardFocus(middle);  // needs nothing: the form's 240 is cut to the room
    loop.advance(400);
    EXPECT_DOUBLE_EQ(form->y(), -115);
    native.setKeyboardFocus(password);  // needs 189: the field wins over the heading
    loop.advance(400);
    EXPECT_DOUBLE_EQ(form->y(), -(545 + 8 - 364));
}

TEST_F(LiftFixture, TheDistanceIsWorkedOutFromWhereTheFormRestsWhateverMovesItsParent) {
    // The form inside a view that a scene change slides (sideways, or not yet settled):
    // focus at any moment of the slide lifts by the same distance, and the view's reset at
    // the end leaves the lift alone.
    lift.setDistance(0);
    Group* view = stage.root().add<Group>();
    Group* inner = view->add<Group>();
    TextField* field = inner->add<TextField>(200, 30);
    field->setPosition(160, 530);
    KeyboardLift own{runtime, {}};
    own.setGroup(*inner);
    own.addField(*field);
    for (Millis into : {0, 300, 1000}) {
        SCOPED_TRACE(into);
        view->setPosition(320, 0);
        transitions.to(*view, Tween().x(0).time(1300));
        loop.advance(into);
        native.setKeyboardFocus(field);
        loop.advance(1400);
        view->setPosition(0, 0);  // the scene change's reset
        EXPECT_DOUBLE_EQ(inner->y(), -(545 + 8 - 364));
        EXPECT_LE(field->contentBounds().bottom(), 364 - 8 + 1e-9);
        native.setKeyboardFocus(nullptr);
        loop.advance(400);
        EXPECT_DOUBLE_EQ(inner->y(), 0);
    }
}
