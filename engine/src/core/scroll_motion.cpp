#include "engine/scroll_motion.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace eng {

namespace {
// The finger's speed is read over its last moves within this time; a finger that rested
// longer than this before lifting flicks nothing.
constexpr Millis kVelocityWindow = 100;
// Momentum stops below this speed (canvas units per millisecond).
constexpr double kRestSpeed = 0.01;
}  // namespace

ScrollMotion::ScrollMotion(std::function<double()> maxOffset, std::function<void(double offset)> apply)
    : maxOffset_(std::move(maxOffset)), apply_(std::move(apply)) {}

void ScrollMotion::moveTo(double offset) {
    const double limit = maxOffset_ ? std::max(0.0, maxOffset_()) : 0.0;
    if (std::isnan(offset)) offset = 0;
    offset = std::clamp(offset, 0.0, limit);
    if (offset == offset_) return;
    offset_ = offset;
    if (apply_) apply_(offset_);
}

void ScrollMotion::setOffset(double offset) {
    stop();
    moveTo(offset);
}

void ScrollMotion::stop() {
    if (loop_ && coastTimer_) loop_->cancel(coastTimer_);
    coastTimer_ = {};
}

bool ScrollMotion::touch(const TouchEvent& e, double scale, Loop* loop, Guard guard) {
    loop_ = loop;
    const Millis now = loop ? loop->now() : 0;
    switch (e.phase) {
        case TouchPhase::Began:
            // A finger on coasting content catches it.
            stop();
            dragging_ = false;
            startOffset_ = offset_;
            scale_ = scale > 0 ? scale : 1;
            samples_.clear();
            samples_.push_back({now, e.y});
            return false;
        case TouchPhase::Moved: {
            const double dy = e.y - e.yStart;
            if (!dragging_ && std::abs(dy) > kTapSlop) dragging_ = true;
            samples_.push_back({now, e.y});
            while (samples_.size() > 2 && now - samples_.front().time > kVelocityWindow) samples_.pop_front();
            if (dragging_) moveTo(startOffset_ - dy / scale_);
            return dragging_;
        }
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            // Where the finger lifts counts as its last move.
            if (e.phase == TouchPhase::Ended) {
                const double dy = e.y - e.yStart;
                if (!dragging_ && std::abs(dy) > kTapSlop) dragging_ = true;
                if (dragging_) moveTo(startOffset_ - dy / scale_);
            }
            const bool wasDragging = dragging_;
            dragging_ = false;
            if (wasDragging && e.phase == TouchPhase::Ended && loop) {
                samples_.push_back({now, e.y});
                const double velocity = releaseVelocity();
                if (std::abs(velocity) >= kMinFlickSpeed) coast(velocity, *loop, std::move(guard));
            }
            samples_.clear();
            return wasDragging;
        }
    }
    return false;
}

double ScrollMotion::releaseVelocity() const {
    if (samples_.size() < 2) return 0;
    const Sample& last = samples_.back();
    // The moves within the window before the finger left give the flick's speed; a finger
    // that rested there has none.
    const Sample* first = nullptr;
    for (const Sample& s : samples_)
        if (last.time - s.time <= kVelocityWindow) {
            first = &s;
            break;
        }
    if (!first) return 0;
    const Millis dt = last.time - first->time;
    if (dt <= 0) return 0;
    // Content moves against the finger: a finger going up scrolls the offset up.
    return -(last.y - first->y) / static_cast<double>(dt) / scale_;
}

void ScrollMotion::coast(double velocity, Loop& loop, Guard guard) {
    stop();
    loop_ = &loop;
    auto last = std::make_shared<Millis>(loop.now());
    auto speed = std::make_shared<double>(velocity);
    const Millis period = static_cast<Millis>(std::max(1.0, std::floor(kFrameMillis)));
    coastTimer_ = loop.every(
        period, 0,
        [this, last, speed, &loop](int) {
            const Millis now = loop.now();
            const double dt = static_cast<double>(std::max<Millis>(1, now - *last));
            *last = now;
            const double before = offset_;
            // The distance covered while the speed decays over dt: the integral of v·k^t.
            const double decay = std::pow(kDecayPerMilli, dt);
            moveTo(offset_ + *speed * (decay - 1) / std::log(kDecayPerMilli));
            *speed *= decay;
            // An end holds the content there; a speed too small to see ends the coast.
            if (offset_ == before || std::abs(*speed) < kRestSpeed) stop();
        },
        std::move(guard));
}

}  // namespace eng
