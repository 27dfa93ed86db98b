// The keyboard lift of a form: while one of the form's text fields has the keyboard focus,
// the form's group slides up so that the field and the controls that go with it (the
// button that sends the form) clear the on-screen keyboard; once none has, it slides back.
// Every form with fields low on the screen uses one (scenes and pages alike).
//
// The lift works its distance out where the focus settles: far enough that the focused
// field and its controls end `margin` above the keyboard's top edge, and never so far that
// a control told to stay below the navigation bar slides under it (unless the field itself
// would then stay covered: what is typed into must show). A form may name the distance its
// design gives (150 units on most forms): that distance is kept where it already clears the
// keyboard and the bar; the rule decides where it does not.
//
// The group lifted must be one of its own, inside the scene or page: a scene slide moves
// the scene's view and resets it when it ends, so lift and slide never move the same node.
//
// The lift follows where the focus has settled, not single editing events: a change of
// focus is looked at on the next pass of the loop, so moving from one field to the next
// ("ended" of one and "began" of the other, in whichever order and however late) keeps the
// form up without a bounce, and the return key or the back key, which put the keyboard
// away, lower it once.
//
//     eng::KeyboardLift lift(runtime, {.distance = 150});
//     lift.setGroup(*form);                  // a group of the page's own
//     lift.addField(*amount, *sendButton);   // the field and the button must clear the keys
//     lift.keepBelow(*heading, navBarBottom);
//     lift.catchTouches(*background);        // a touch there puts the keyboard away
#pragma once

#include <optional>
#include <vector>

#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/loop.h"
#include "engine/transition.h"

namespace eng {

struct Runtime;
class Native;

struct LiftMotion {
    // The distance the form's design gives, in canvas units; kept where it clears the
    // keyboard. 0: only as far as the keyboard needs.
    double distance = 0;
    Millis time = 200;   // the slide's length
    Millis delay = 100;  // the wait before it starts
    // The room the lift leaves between the lowest control and the keyboard where it works
    // the distance out (a given distance that clears the keyboard at all is kept).
    double margin = 8;
    // A strip right above the keyboard that the form must clear as it clears the keys (a
    // row of buttons docked on the keyboard).
    double reserved = 0;
};

class KeyboardLift {
public:
    // Needs the runtime's loop, native layer and transitions; without them it does nothing.
    KeyboardLift(Runtime& runtime, LiftMotion motion);
    ~KeyboardLift();
    KeyboardLift(const KeyboardLift&) = delete;
    KeyboardLift& operator=(const KeyboardLift&) = delete;

    // The group that moves; its y now is where it rests while lowered.
    void setGroup(Group& group);
    // A field of the form: focus on it lifts the group until the field clears the keyboard.
    void addField(TextField& field);
    // A field whose control (the button that sends what is typed) must clear the keyboard
    // with it. Adding a field again gives it its new control (a later stage of a page moves
    // the button); a lifted form moves to the distance that asks for.
    void addField(TextField& field, Node& keepAbove);
    // A control that must stay below `ceiling` (the bottom edge of the navigation bar, in
    // canvas units) however far the form lifts.
    void keepBelow(Node& control, double ceiling);
    // A touch that begins on `node` (a background, a bar, a panel) puts the keyboard away;
    // the touch is consumed. An invisible node still takes it.
    void catchTouches(Node& node);

    // A later stage of a form whose design gives another distance; a lifted form moves
    // to what that asks for.
    void setDistance(double distance);

    // Whether the form counts as lifted (the slide may still be on its way).
    bool lifted() const { return lifted_; }
    // How far the form is lifted (or on its way to), 0 when lowered.
    double liftedBy() const { return lifted_ ? liftedBy_ : 0; }
    const LiftMotion& motion() const { return motion_; }

private:
    struct Watched {
        TextField* field;
        Guard guard;
        Node* keepAbove = nullptr;
        Guard keepAboveGuard;
    };
    struct Ceiling {
        Node* control;
        Guard guard;
        double y;
    };

    void watch(TextField& field, Node* keepAbove);
    void focusChanged();
    void settle();
    // The focused field of the form, if one has the focus.
    const Watched* focused() const;
    // How far the group must rise for the focused field.
    double distanceFor(const Watched& watched) const;
    // A node's box on the canvas as it is with the form lowered.
    std::optional<Rect> restingBox(const Node& node) const;
    void slideTo(double y);

    Runtime& runtime_;
    LiftMotion motion_;
    Group* group_ = nullptr;
    Guard groupGuard_;
    double restY_ = 0;
    std::vector<Watched> fields_;
    std::vector<Ceiling> ceilings_;
    bool lifted_ = false;
    double liftedBy_ = 0;
    bool settlePending_ = false;
    int focusListener_ = 0;
    TransitionId slide_;
    Lifetime lifetime_;
};

}  // namespace eng
