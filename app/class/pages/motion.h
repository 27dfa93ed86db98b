// The few animated moves the main scene and its pages make (the layer slide, the banner
// fade), in one place so that every one of them is bound to the node it moves.
#pragma once

#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/loop.h"
#include "engine/runtime.h"

namespace velora::motion {

// Moves the node's x to `x` over `millis`, fully opaque at the end; a running move of the
// node is replaced. Without transitions (a bare runtime) the node jumps there.
void slideX(eng::Runtime& runtime, eng::Node& node, double x, eng::Millis millis);

// Makes the node visible at opacity 0 and fades it in to full opacity over `millis`.
void fadeIn(eng::Runtime& runtime, eng::Node& node, eng::Millis millis);

// Stops whatever moves the node.
void stop(eng::Runtime& runtime, eng::Node& node);

}  // namespace velora::motion
