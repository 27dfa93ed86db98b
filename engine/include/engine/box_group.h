// A group with a box of its own, the base of the box-shaped widgets: its children are
// laid out in that box, anchored like a rectangle, and touches anywhere in the box hit it.
#pragma once

#include "engine/display.h"

namespace eng {

class BoxGroup : public Group {
public:
    double width() const override { return boxWidth_; }
    double height() const override { return boxHeight_; }
    Rect localBounds() const override { return Node::localBounds(); }
    bool hitsLocal(Point local) const override { return Node::hitsLocal(local); }
    // Whether a canvas point is inside the box.
    bool containsCanvasPoint(double x, double y) const;

protected:
    BoxGroup(double width, double height);
    void setBox(double width, double height);
    void anchorChanged() override { layout(); }
    // Places the children for the current box and anchor.
    virtual void layout() = 0;
    // The box's top-left corner in the group's coordinates.
    Point boxOrigin() const { return {-anchorX() * boxWidth_, -anchorY() * boxHeight_}; }

private:
    double boxWidth_;
    double boxHeight_;
};

}  // namespace eng
