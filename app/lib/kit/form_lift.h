// How far the screens' design lifts a form over the on-screen keyboard. Each form's lift
// keeps this where it clears the keyboard and works out more where it does not (see
// engine/keyboard_lift.h).
#pragma once

#include "engine/display.h"
#include "engine/keyboard_lift.h"

namespace velora::kit {

inline constexpr double kFormLift = 150;      // most forms
inline constexpr double kStampUseLift = 160;  // the stamp use page
inline constexpr double kLoginLift = 240;     // the login scene

// A field of a page's form on the form's lift: focus on it lifts the form until the field
// (and `control`, the button that sends it, when there is one) clears the keyboard, and the
// field never rises under the navigation bar, whose foot is `ceiling` (the page's top),
// however far the form's design distance would take it.
inline void addLiftedField(eng::KeyboardLift& lift, eng::TextField& field, double ceiling,
                           eng::Node* control = nullptr) {
    if (control)
        lift.addField(field, *control);
    else
        lift.addField(field);
    lift.keepBelow(field, ceiling);
}

}  // namespace velora::kit
