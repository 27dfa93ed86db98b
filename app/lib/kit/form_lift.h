// How far the screens' design lifts a form over the on-screen keyboard. Each form's lift
// keeps this where it clears the keyboard and works out more where it does not (see
// engine/keyboard_lift.h).
#pragma once

namespace velora::kit {

inline constexpr double kFormLift = 150;      // most forms
inline constexpr double kStampUseLift = 160;  // the stamp use page
inline constexpr double kLoginLift = 240;     // the login scene

}  // namespace velora::kit
