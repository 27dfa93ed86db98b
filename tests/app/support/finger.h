// A finger on the stage for app tests: the touch events a member's tap, press or swipe
// makes, so every fixture sends them the same way.
#pragma once

#include "engine/stage.h"
#include "engine/touch.h"

namespace velora::testing {

// The beginning of a touch at (x, y), left held.
void touchDown(eng::Stage& stage, int id, double x, double y);

// A whole touch from (x, y) to (x2, y2): began, moved half-way when the points differ,
// ended. With the same point twice it is a tap.
void slide(eng::Stage& stage, int id, double x, double y, double x2, double y2);

}  // namespace velora::testing
