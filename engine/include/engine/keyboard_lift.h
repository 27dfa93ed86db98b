// The keyboard lift of a form: while one of the form's text fields has the keyboard focus,
// the form's group slides up so that its fields and the buttons under them clear the
// on-screen keyboard; once none has, it slides back. Every form with fields low on the
// screen uses one (scenes and pages alike).
//
// The lift follows where the focus has settled, not single editing events: a change of
// focus is looked at on the next pass of the loop, so moving from one field to the next
// ("ended" of one and "began" of the other, in whichever order and however late) keeps the
// form up without a bounce, and the return key or the back key, which put the keyboard
// away, lower it once.
//
//     eng::KeyboardLift lift(runtime, {.distance = 150});
//     lift.setGroup(*page);
//     lift.addField(*amount);
//     lift.addField(*confirm);
//     lift.catchTouches(*background);  // a touch there puts the keyboard away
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
    double distance = 150;  // how far the group moves up, in canvas units
    Millis time = 200;      // the slide's length
    Millis delay = 100;     // the wait before it starts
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
    // A field of the form: focus on it lifts the group by the lift's distance.
    void addField(TextField& field);
    // A field that needs its own distance (a form taller than the room above the keyboard
    // lifts further for its lower fields); moving the focus between fields of different
    // distances moves the lifted form to the new one.
    void addField(TextField& field, double distance);
    // A touch that begins on `node` (a background, a bar, a panel) puts the keyboard away;
    // the touch is consumed. An invisible node still takes it.
    void catchTouches(Node& node);

    // A form whose lowest control changes (a later stage of a page) may need another
    // distance; a lifted form moves to it.
    void setDistance(double distance);

    // Whether the form counts as lifted (the slide may still be on its way).
    bool lifted() const { return lifted_; }
    const LiftMotion& motion() const { return motion_; }

private:
    struct Watched {
        TextField* field;
        Guard guard;
        std::optional<double> distance;
    };

    void focusChanged();
    void settle();
    // The distance the focused field asks for; none when no field of the form has focus.
    std::optional<double> focusedDistance() const;
    void slideTo(double y);

    Runtime& runtime_;
    LiftMotion motion_;
    Group* group_ = nullptr;
    Guard groupGuard_;
    double restY_ = 0;
    std::vector<Watched> fields_;
    bool lifted_ = false;
    double liftedBy_ = 0;
    bool settlePending_ = false;
    int focusListener_ = 0;
    TransitionId slide_;
    Lifetime lifetime_;
};

}  // namespace eng
