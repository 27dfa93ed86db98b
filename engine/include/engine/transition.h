// Animated transitions of a node's position, opacity, scale and rotation, driven by a loop
// frame hook. A transition on a removed node stops silently (no completion).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/display.h"
#include "engine/easing.h"
#include "engine/lifetime.h"
#include "engine/loop.h"

namespace eng {

// What to animate, built by chaining: TransitionParams().x(100).alpha(0).time(200).
// Unset properties are left alone.
struct TransitionParams {
    std::optional<double> toX, toY, toAlpha, toXScale, toYScale, toRotation;
    Millis timeMs = 500;
    Millis delayMs = 0;
    Easing curve = Easing::Linear;
    std::function<void()> completion;  // after the final values are set
    // An extra owner besides the node (a page): when it is gone the transition stops.
    Guard owner;

    TransitionParams& x(double v) {
        toX = v;
        return *this;
    }
    TransitionParams& y(double v) {
        toY = v;
        return *this;
    }
    TransitionParams& alpha(double v) {
        toAlpha = v;
        return *this;
    }
    TransitionParams& xScale(double v) {
        toXScale = v;
        return *this;
    }
    TransitionParams& yScale(double v) {
        toYScale = v;
        return *this;
    }
    TransitionParams& scale(double sx, double sy) {
        toXScale = sx;
        toYScale = sy;
        return *this;
    }
    TransitionParams& rotation(double degrees) {
        toRotation = degrees;
        return *this;
    }
    TransitionParams& time(Millis ms) {
        timeMs = ms;
        return *this;
    }
    TransitionParams& delay(Millis ms) {
        delayMs = ms;
        return *this;
    }
    TransitionParams& easing(Easing e) {
        curve = e;
        return *this;
    }
    TransitionParams& onComplete(std::function<void()> fn) {
        completion = std::move(fn);
        return *this;
    }
    TransitionParams& guard(Guard g) {
        owner = std::move(g);
        return *this;
    }
};
using Tween = TransitionParams;

struct TransitionId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const TransitionId&) const = default;
};

class Transitions {
public:
    explicit Transitions(Loop& loop);
    ~Transitions();
    Transitions(const Transitions&) = delete;
    Transitions& operator=(const Transitions&) = delete;

    // Animates from the values the node has when the delay is over to the given ones.
    TransitionId to(Node& node, TransitionParams params);
    // Sets the given values now and animates back to the node's current ones.
    TransitionId from(Node& node, TransitionParams params);

    // Stops without completion. False when it had finished or was cancelled already.
    bool cancel(TransitionId id);
    // Stops every transition of the node; returns how many.
    int cancelAll(const Node& node);
    void cancelAll();

    bool running(TransitionId id) const;
    std::size_t count() const { return items_.size(); }
    bool anyActive() const;  // some transition is past its delay

private:
    struct Item {
        std::uint64_t id;
        Node* node;
        Guard nodeGuard;
        TransitionParams params;
        Millis start;
        bool started = false;
        double x0 = 0, y0 = 0, alpha0 = 0, xScale0 = 0, yScale0 = 0, rotation0 = 0;
    };

    void frame(Millis now);
    std::optional<Millis> nextDue() const;
    static void apply(Item& item, double progress);

    Loop& loop_;
    int hook_ = 0;
    std::uint64_t nextId_ = 1;
    std::vector<Item> items_;  // in creation order
};

}  // namespace eng
