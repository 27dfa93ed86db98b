/*
 * Turns a press or a swipe into touch events fed straight to the stage; one id ties a touch's
 * events together, and each event repeats the start point.
 */
#include "finger.h"

namespace velora::testing {

void touchDown(eng::Stage& stage, int id, double x, double y) {
    eng::TouchEvent e;
    e.id = id;
    e.phase = eng::TouchPhase::Began;
    e.x = e.xStart = x;
    e.y = e.yStart = y;
    stage.touch(e);
}

void slide(eng::Stage& stage, int id, double x, double y, double x2, double y2) {
    touchDown(stage, id, x, y);
    eng::TouchEvent e;
    e.id = id;
    e.xStart = x;
    e.yStart = y;
    if (x2 != x || y2 != y) {
        e.phase = eng::TouchPhase::Moved;
        // From (0, 0) to (100, 40) the move lands on (50, 20).
        e.x = (x + x2) / 2;
        e.y = (y + y2) / 2;
        stage.touch(e);
    }
    e.phase = eng::TouchPhase::Ended;
    e.x = x2;
    e.y = y2;
    stage.touch(e);
}

}  // namespace velora::testing
