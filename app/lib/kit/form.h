// The parts of the account forms beside the login (registration and password recovery):
// the white panel, the form fields, the phone field with its icon, and the outlined
// "ย้อนกลับ" at the lower left. Their buttons are kit::addButton in kit::formLook.
#pragma once

#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/widget.h"

namespace velora::kit {

// A white panel with rounded corners, centred on (cx, cy).
eng::RoundedRect* addPanel(eng::Group& parent, double width, double height, double radius, double cx,
                           double cy);

// A one-line field of the given size and face, placed by its centre.
eng::TextField* addFormField(eng::Group& parent, double cx, double cy, double width, double height,
                             const std::string& placeholder, const std::string& font, double fontSize);

// The phone field (190 x 35, number keyboard, placeholder `dict("telephone")`) centred at
// (cx, cy), with the mobile icon to its left.
eng::TextField* addPhoneField(eng::Group& parent, double cx, double cy);

// "ย้อนกลับ" at the lower left, outlined in the store's red.
eng::Button* addFormBackButton(eng::Group& parent, std::function<void()> onRelease);

}  // namespace velora::kit
