// What every page and scene is built on: its own group, the plain background that fills
// the page area below the navigation bar and takes the touches nothing else takes, the
// full-screen grounds of the scenes and the ground a lifted form rests on.
#pragma once

#include <memory>

#include "class/arranger.h"
#include "engine/color.h"
#include "engine/display.h"

namespace velora::kit {

// A page's own group, placed at `x` (the page manager slides pages by moving it), made for
// the stage of `context` so that the page measures its texts right while it is built.
std::unique_ptr<eng::Group> newPageGroup(const PageContext& context, double x);

// A full-width rectangle from `top` to the bottom of the screen that takes touches.
eng::Rectangle* addPageBackground(eng::Group& page, double top, eng::Color color);

// The whole screen in one colour (a scene's ground).
eng::Rectangle* addBackground(eng::Group& parent, eng::Color color);

// A whole screen of the keyboard's grey below the screen's foot: a form lifted over the
// keyboard rests on it, so no black shows under the form while it slides back down.
eng::Rectangle* addGroundBelowFoot(eng::Group& parent);

}  // namespace velora::kit
