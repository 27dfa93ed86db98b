// What every page is built on: its own group and the plain background that fills the page
// area below the navigation bar and takes the touches nothing else takes.
#pragma once

#include <memory>

#include "engine/color.h"
#include "engine/display.h"

namespace velora::pages {

// A page's own group, placed at `x` (the page manager slides pages by moving it).
std::unique_ptr<eng::Group> newPageGroup(double x);

// A full-width rectangle from `top` to the bottom of the screen that takes touches.
eng::Rectangle* addPageBackground(eng::Group& page, double top, eng::Color color);

}  // namespace velora::pages
