/*
 * Gives a group a box of its own, never negative, and calls layout() when setBox() changes it.
 */
#include "engine/box_group.h"

#include <algorithm>

#include "engine/stage.h"

namespace eng {

BoxGroup::BoxGroup(double width, double height)
    : boxWidth_(std::max(0.0, width)), boxHeight_(std::max(0.0, height)) {}

void BoxGroup::setBox(double width, double height) {
    width = std::max(0.0, width);
    height = std::max(0.0, height);
    if (width == boxWidth_ && height == boxHeight_) return;
    beginChange();
    boxWidth_ = width;
    boxHeight_ = height;
    changed();
    layout();
}

bool BoxGroup::containsCanvasPoint(double x, double y) const {
    const Matrix m = canvasTransform();
    if (!m.invertible()) return false;
    const Point local = m.inverted().apply({x, y});
    // Node's version is named to get the box itself, not the union of the children that Group
    // computes.
    return Node::localBounds().contains(local.x, local.y);
}

}  // namespace eng
