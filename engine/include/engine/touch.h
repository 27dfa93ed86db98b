// Touch and tap events as the stage delivers them, in canvas units.
#pragma once

#include <functional>

namespace eng {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

const char* toString(TouchPhase phase);

struct TouchEvent {
    int id = 0;  // one finger (the mouse is id 0); the same for all phases of one touch
    TouchPhase phase = TouchPhase::Began;
    double x = 0;  // where the finger is now
    double y = 0;
    double xStart = 0;  // where this touch began
    double yStart = 0;
    Node* target = nullptr;  // the node whose listener is being called (set by the stage)
};

struct TapEvent {
    double x = 0;
    double y = 0;
    int numTaps = 1;
    Node* target = nullptr;
};

// A listener answers true when it handled the event: it then goes no further.
using TouchListener = std::function<bool(const TouchEvent&)>;
using TapListener = std::function<bool(const TapEvent&)>;

// A touch that ends within this distance (canvas units) of where it began is also a tap.
inline constexpr double kTapSlop = 10.0;

}  // namespace eng
