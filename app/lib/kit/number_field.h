// The centred number field of the forms (amounts, confirmation numbers).
#pragma once

#include <string>

#include "engine/display.h"

namespace velora::kit {

// A one-line field with the number keyboard and a placeholder, centred on (cx, cy).
eng::TextField* addNumberField(eng::Group& parent, const std::string& placeholder, double cx, double cy,
                               double width, double height);

}  // namespace velora::kit
