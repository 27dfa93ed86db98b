// Finger scrolling along y for anything with content taller than its box: the content
// follows a dragging finger, a flick goes on by itself and slows down (momentum), and both
// ends hold: the offset never leaves 0..maxOffset. The owner hands it its touch events and
// applies the offsets it reports.
#pragma once

#include <deque>
#include <functional>

#include "engine/lifetime.h"
#include "engine/loop.h"
#include "engine/touch.h"

namespace eng {

class ScrollMotion {
public:
    // `maxOffset` answers how far the content can scroll now; `apply` moves it.
    ScrollMotion(std::function<double()> maxOffset, std::function<void(double offset)> apply);

    double offset() const { return offset_; }
    // Moves to `offset` (clamped) at once and stops any momentum.
    void setOffset(double offset);
    bool dragging() const { return dragging_; }
    bool coasting() const { return coastTimer_.value != 0; }

    // A touch on the scrolled view. `scale` is the view's vertical scale on the canvas (a
    // finger's canvas units become content units); `loop` times the flick and runs the
    // momentum; nothing runs once `guard`'s owner is gone. Answers whether the touch has
    // become a drag (a touch that stays within the tap distance is left to be a tap).
    bool touch(const TouchEvent& event, double scale, Loop* loop, Guard guard);
    // Stops the momentum (the view goes away, or code moves the content).
    void stop();

    // A flick slower than this (canvas units per millisecond) stops where the finger left.
    static constexpr double kMinFlickSpeed = 0.05;
    // The momentum's speed is multiplied by this every millisecond.
    static constexpr double kDecayPerMilli = 0.997;

private:
    struct Sample {
        Millis time;
        double y;
    };

    void moveTo(double offset);
    void coast(double velocity, Loop& loop, Guard guard);
    double releaseVelocity() const;

    std::function<double()> maxOffset_;
    std::function<void(double)> apply_;
    double offset_ = 0;
    double startOffset_ = 0;
    double scale_ = 1;
    bool dragging_ = false;
    std::deque<Sample> samples_;
    Loop* loop_ = nullptr;
    TimerId coastTimer_;
};

}  // namespace eng
