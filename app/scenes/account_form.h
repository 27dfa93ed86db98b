// What the account scenes beside the login (registration and password recovery) draw the
// same way: the white panel, the form fields, the phone field with its icon, the dark form
// button and the "ย้อนกลับ" button at the lower left.
#pragma once

#include <functional>
#include <string>

#include "engine/color.h"
#include "engine/display.h"
#include "engine/widget.h"
#include "lib/kit/palette.h"

namespace velora {

// The fill of the account scenes' buttons.

// A white panel with rounded corners, centred on (cx, cy).
eng::RoundedRect* addPanel(eng::Group& parent, double width, double height, double radius, double cx,
                           double cy);

// A one-line field of the given size and face, placed by its centre.
eng::TextField* addFormField(eng::Group& parent, double cx, double cy, double width, double height,
                             const std::string& placeholder, const std::string& font, double fontSize);

// The phone field (190 x 35, number keyboard, placeholder `dict("telephone")`) centred at
// (cx, cy), with the mobile icon to its left.
eng::TextField* addPhoneField(eng::Group& parent, double cx, double cy);

// A dark button 35 high with rounded corners and a white label; `onRelease` runs when a
// touch that began on it ends on it.
eng::Button* addAccountButton(eng::Group& parent, const std::string& label, double cx, double cy,
                              double width, std::function<void()> onRelease);

// "ย้อนกลับ" at the lower left, outlined in the app's dark red.
eng::Button* addAccountBackButton(eng::Group& parent, std::function<void()> onRelease);

}  // namespace velora
