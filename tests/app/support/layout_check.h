// The screens' one layout rule, read off what a stage shows: a page's texts stay apart from
// each other and from its pictures, inside the screen, on their background and under
// nothing else, and are never cut while room is free nor cut inside a figure; with the
// keyboard up, the focused field and the page's buttons stay above it. Texts are laid out
// as the renderer lays them out (Pango, the app's faces), so the marks above and below a
// Thai line count where they are drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/stage.h"

namespace velora::testing {

// The faults of the page group `page` as the stage shows it now, each a sentence naming
// the text (empty: none). Nodes of the page cut by a scrolling list are left out; nodes
// that are not the page's count only where they are drawn over it.
std::vector<std::string> layoutFaults(const eng::Stage& stage, const eng::Group& page);

// With the keyboard up (its top at `keyboardTop`): the focused field `focused` must be
// wholly above it and below `ceiling` (the navigation bar's foot), and no button of the
// page may be partly under it (one wholly under it, such as a bottom bar's, is out of the
// member's way until the keyboard goes).
std::vector<std::string> keyboardFaults(const eng::Stage& stage, const eng::Group& page,
                                        const eng::Node& focused, double keyboardTop, double ceiling);

}  // namespace velora::testing
