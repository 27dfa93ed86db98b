/*
 * Moves node properties from one value to another over time, driven by a frame hook on the loop.
 * Each transition is an Item in items_: to adds it, from first puts the node at the given values
 * and then adds the way back, and frame steps, finishes and drops items. Through nextDue and
 * anyActive the loop can ask when the next step matters and whether something is moving. The
 * hook's functions hold this, so the destructor takes the hook out, and the loop must outlive the
 * object.
 */
#include "engine/transition.h"

#include <algorithm>

namespace eng {

Transitions::Transitions(Loop& loop) : loop_(loop) {
    FrameHook hook;
    hook.run = [this](Millis now) { frame(now); };
    hook.nextDue = [this] { return nextDue(); };
    hook.animating = [this] { return anyActive(); };
    hook_ = loop_.addFrameHook(std::move(hook));
}

Transitions::~Transitions() { loop_.removeFrameHook(hook_); }

TransitionId Transitions::to(Node& node, TransitionParams params) {
    if (node.removed()) return {};
    Item item;
    item.id = nextId_++;
    item.node = &node;
    item.nodeGuard = node.guard();
    params.timeMs = std::max<Millis>(params.timeMs, 0);
    params.delayMs = std::max<Millis>(params.delayMs, 0);
    // Only the start time is fixed here. The values to start from are read by frame in the first
    // step at or after it, so changes made during a delay count.
    item.start = loop_.now() + params.delayMs;
    item.params = std::move(params);
    items_.push_back(std::move(item));
    return TransitionId{items_.back().id};
}

TransitionId Transitions::from(Node& node, TransitionParams params) {
    // The copy keeps the time, delay and curve, while its targets become the values the node has
    // now. The node jumps to the given values at once, so with a delay it waits there.
    TransitionParams back = params;
    if (params.toX) {
        back.toX = node.x();
        node.setX(*params.toX);
    }
    if (params.toY) {
        back.toY = node.y();
        node.setY(*params.toY);
    }
    if (params.toAlpha) {
        back.toAlpha = node.alpha();
        node.setAlpha(*params.toAlpha);
    }
    if (params.toXScale || params.toYScale) {
        if (params.toXScale) back.toXScale = node.xScale();
        if (params.toYScale) back.toYScale = node.yScale();
        node.setScale(params.toXScale.value_or(node.xScale()), params.toYScale.value_or(node.yScale()));
    }
    if (params.toRotation) {
        back.toRotation = node.rotation();
        node.setRotation(*params.toRotation);
    }
    return to(node, std::move(back));
}

// The node stays where the last step left it, and the completion isn't run.
bool Transitions::cancel(TransitionId id) {
    auto found = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.id == id.value; });
    if (found == items_.end()) return false;
    items_.erase(found);
    return true;
}

int Transitions::cancelAll(const Node& node) {
    const auto before = items_.size();
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const Item& i) { return i.node == &node; }),
                 items_.end());
    return static_cast<int>(before - items_.size());
}

void Transitions::cancelAll() { items_.clear(); }

bool Transitions::running(TransitionId id) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Item& i) {
        // An item whose node or owner died stays in items_ until the next frame, so the guards are
        // asked too.
        return i.id == id.value && i.nodeGuard.alive() && i.params.owner.alive();
    });
}

bool Transitions::anyActive() const {
    const Millis now = loop_.now();
    return std::any_of(items_.begin(), items_.end(), [&](const Item& i) { return i.start <= now; });
}

std::optional<Millis> Transitions::nextDue() const {
    std::optional<Millis> due;
    // Made at 1000 with a delay of 200 and a time of 300, an item is due at 1200 and, once
    // started, at 1500.
    for (const auto& i : items_) {
        // Before the start: the start; after it: the end, so a manual clock lands on both.
        const Millis t = i.started ? i.start + i.params.timeMs : i.start;
        if (!due || t < *due) due = t;
    }
    return due;
}

void Transitions::apply(Item& item, double p) {
    Node& n = *item.node;
    const auto& q = item.params;
    auto mix = [p](double a, double b) { return a + (b - a) * p; };
    // An axis without a target is passed its current value, so something else may move it
    // meanwhile.
    if (q.toX || q.toY)
        n.setPosition(q.toX ? mix(item.x0, *q.toX) : n.x(), q.toY ? mix(item.y0, *q.toY) : n.y());
    if (q.toAlpha) n.setAlpha(mix(item.alpha0, *q.toAlpha));
    if (q.toXScale || q.toYScale)
        n.setScale(q.toXScale ? mix(item.xScale0, *q.toXScale) : n.xScale(),
                   q.toYScale ? mix(item.yScale0, *q.toYScale) : n.yScale());
    if (q.toRotation) n.setRotation(mix(item.rotation0, *q.toRotation));
}

void Transitions::frame(Millis now) {
    // Completions run after every transition has had this frame's step, in the order
    // the transitions were made; they may start or cancel transitions freely.
    std::vector<std::function<void()>> completions;
    for (std::size_t k = 0; k < items_.size();) {
        Item& item = items_[k];
        if (!item.nodeGuard.alive() || !item.params.owner.alive()) {
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        if (now < item.start) {
            ++k;
            continue;
        }
        if (!item.started) {
            item.started = true;
            const Node& n = *item.node;
            item.x0 = n.x();
            item.y0 = n.y();
            item.alpha0 = n.alpha();
            item.xScale0 = n.xScale();
            item.yScale0 = n.yScale();
            item.rotation0 = n.rotation();
        }
        const Millis elapsed = now - item.start;
        const bool done = elapsed >= item.params.timeMs;
        // Started at 1000 with 400 to run, now = 1100 passes 0.25 to ease. A time of 0 is done on
        // its first step, so it never divides by zero.
        const double progress = done ? 1.0
                                     : ease(item.params.curve, static_cast<double>(elapsed) /
                                                                   static_cast<double>(item.params.timeMs));
        apply(item, progress);
        if (done) {
            if (item.params.completion) {
                completions.push_back([fn = std::move(item.params.completion), owner = item.params.owner,
                                       node = item.nodeGuard] {
                    // An earlier completion may have removed the node or the owner, so both are
                    // checked again just before the call.
                    if (owner.alive() && node.alive()) fn();
                });
            }
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        ++k;
    }
    for (auto& c : completions) c();
}

}  // namespace eng
