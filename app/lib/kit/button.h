// The one button of the screens: a shape with a label, placed by its centre, that acts
// when a touch that began on it ends on it; and the looks the screens give it.
#pragma once

#include <functional>
#include <string>

#include "engine/color.h"
#include "engine/display.h"
#include "engine/widget.h"
#include "lib/kit/palette.h"

namespace velora::kit {

// `fill` behind a white label in the app's face, both paler while the button is held.
eng::ButtonStyle filledLook(double width, double height, eng::Color fill, double cornerRadius = 4,
                            double fontSize = kTextBody);
// `look` with a label of `color`, fainter while held.
eng::ButtonStyle withLabelColor(eng::ButtonStyle look, eng::Color color);
// The red button on a page itself (a confirmation's "ตกลง"): 160 × 40, its label at 20.
eng::ButtonStyle pageLook();
// The dark button of the account forms (35 high, rounded, a white label at 20).
eng::ButtonStyle formLook(double width);
// A button outlined in the store's red, with the form buttons' label (the account scenes'
// "ย้อนกลับ").
eng::ButtonStyle outlinedLook(double width);

// A button showing `label` in `look`; `onRelease` runs when a touch that began on it ends
// on it, `onPress` (when given) when one begins.
eng::Button* addButton(eng::Group& parent, const std::string& label, double cx, double cy,
                       eng::ButtonStyle look, std::function<void()> onRelease,
                       std::function<void()> onPress = {});

// The common case: a filled button.
eng::Button* addButton(eng::Group& parent, const std::string& label, double cx, double cy, double width,
                       double height, eng::Color fill, std::function<void()> onRelease,
                       double cornerRadius = 4, double fontSize = kTextBody);

}  // namespace velora::kit
