/*
 * Moves and fades nodes through the runtime's transitions, or sets the end values at once when
 * there are none. Running transitions of the node are cancelled before a new one starts, so two
 * never pull at the same value.
 */
#include "class/pages/motion.h"

#include "engine/transition.h"

namespace velora::motion {

void slideX(eng::Runtime& runtime, eng::Node& node, double x, eng::Millis millis) {
    if (!runtime.transitions) {
        node.setX(x);
        node.setAlpha(1);
        return;
    }
    runtime.transitions->cancelAll(node);
    // Alpha goes to 1 as well, because the cancel may have stopped a fade halfway.
    runtime.transitions->to(node, eng::TransitionParams().x(x).alpha(1).time(millis));
}

void fadeIn(eng::Runtime& runtime, eng::Node& node, eng::Millis millis) {
    node.setAlpha(0);
    node.setVisible(true);
    if (!runtime.transitions) {
        node.setAlpha(1);
        return;
    }
    runtime.transitions->cancelAll(node);
    runtime.transitions->to(node, eng::TransitionParams().alpha(1).time(millis));
}

void stop(eng::Runtime& runtime, eng::Node& node) {
    if (runtime.transitions) runtime.transitions->cancelAll(node);
}

}  // namespace velora::motion
