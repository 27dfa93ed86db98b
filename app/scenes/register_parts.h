// What the two registration scenes draw alike: the login background, the white panel, the
// dark buttons ("สมัครสมาชิก" and the "ย้อนกลับ" in the lower left corner) and the
// form's text fields.
#pragma once

#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/widget.h"

namespace velora::registration {

// The buttons' dark fill and the outline of "ย้อนกลับ".
inline constexpr eng::Color kButtonDark = eng::Color::rgb255(45, 45, 45);
inline constexpr eng::Color kOutlineRed = eng::Color::rgb255(158, 29, 34);

// A white panel with rounded corners, centred on (cx, cy).
eng::RoundedRect* addPanel(eng::Group& parent, double width, double height, double radius, double cx,
                           double cy);

// "สมัครสมาชิก": 35 high, corner radius 8, white label in the main font at 20; `onRelease`
// runs when a touch ends on it.
eng::Button* addSignupButton(eng::Group& parent, double cx, double cy, std::function<void()> onRelease);

// "ย้อนกลับ" at the lower left: 130 x 35, 20 units from the left edge, its centre 25 units
// above the bottom.
eng::Button* addBackButton(eng::Group& parent, std::function<void()> onRelease);

// A one-line field of the given size and face, placed by its centre.
eng::TextField* addFormField(eng::Group& parent, double cx, double cy, double width, double height,
                             const std::string& placeholder, const std::string& font, double fontSize);

}  // namespace velora::registration
