// Small building blocks shared by the native overlays (alerts, keyboard, activity
// indicator, status bar): a filled box placed by its top-left corner, and a layer that
// keeps touches from everything below it.
#pragma once

#include "engine/display.h"

namespace eng::overlay {

inline Rectangle* addBox(Group& parent, double x, double y, double w, double h, Color fill) {
    auto* r = parent.add<Rectangle>(w, h);
    r->setAnchor(0, 0);
    r->setPosition(x, y);
    r->setFill(fill);
    return r;
}

inline void makeBlocking(Node& node) {
    node.setBlocksTouches(true);
    node.addTouchListener([](const TouchEvent&) { return true; });
}

}  // namespace eng::overlay
