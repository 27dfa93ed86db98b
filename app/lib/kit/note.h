// The grey bold note in the middle of a page's room (nothing to list, no choice made, a
// reply that did not come).
#pragma once

#include <string>

#include "engine/display.h"

namespace velora::kit {

// The note centred between `top` and `bottom`, in at most `lines` lines across the page
// (its box is that high, and the note sits at its top), or with `lines` 0 one line at its
// natural width (the stamp pages' note).
eng::Text* addNote(eng::Group& parent, const std::string& text, double top, double bottom, int lines = 2);

}  // namespace velora::kit
