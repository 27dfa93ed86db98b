// The grey bold note in the middle of a page's room (nothing to list, no choice made, a
// reply that did not come).
#pragma once

#include <string>

#include "engine/display.h"

namespace velora::kit {

// The note centred between `top` and `bottom`, at most two lines across the page.
eng::Text* addNote(eng::Group& parent, const std::string& text, double top, double bottom);

}  // namespace velora::kit
