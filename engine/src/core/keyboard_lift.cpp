#include "engine/keyboard_lift.h"

#include "engine/native.h"
#include "engine/runtime.h"

namespace eng {

KeyboardLift::KeyboardLift(Runtime& runtime, LiftMotion motion) : runtime_(runtime), motion_(motion) {
    if (runtime_.native)
        focusListener_ = runtime_.native->addFocusListener([this] { focusChanged(); }, lifetime_.guard());
}

// The focus listener and any posted settle die with the lifetime; the native layer drops
// the dead listener itself (it may already be gone when a page is torn down).
KeyboardLift::~KeyboardLift() = default;

void KeyboardLift::setGroup(Group& group) {
    group_ = &group;
    groupGuard_ = group.guard();
    restY_ = group.y();
    lifted_ = false;
}

void KeyboardLift::setDistance(double distance) {
    if (distance == motion_.distance) return;
    motion_.distance = distance;
    if (lifted_) settle();
}

void KeyboardLift::addField(TextField& field) { fields_.push_back({&field, field.guard(), std::nullopt}); }

void KeyboardLift::addField(TextField& field, double distance) {
    fields_.push_back({&field, field.guard(), distance});
}

void KeyboardLift::catchTouches(Node& node) {
    node.setHitTestable(true);
    node.addTouchListener([this, alive = lifetime_.guard()](const TouchEvent& e) {
        if (!alive.alive()) return false;
        if (e.phase == TouchPhase::Began && runtime_.native) runtime_.native->setKeyboardFocus(nullptr);
        return true;
    });
}

void KeyboardLift::focusChanged() {
    // Ended and began of two fields come as two changes: look once they have both passed.
    if (settlePending_ || !runtime_.loop) return;
    settlePending_ = true;
    runtime_.loop->post(
        [this] {
            settlePending_ = false;
            settle();
        },
        lifetime_.guard());
}

std::optional<double> KeyboardLift::focusedDistance() const {
    const TextField* focus = runtime_.native ? runtime_.native->keyboardFocus() : nullptr;
    if (!focus) return std::nullopt;
    for (const Watched& w : fields_)
        if (w.field == focus && w.guard.alive()) return w.distance.value_or(motion_.distance);
    return std::nullopt;
}

void KeyboardLift::settle() {
    const std::optional<double> wanted = focusedDistance();
    if (!wanted) {
        if (!lifted_) return;
        lifted_ = false;
        slideTo(restY_);
        return;
    }
    if (lifted_ && *wanted == liftedBy_) return;
    lifted_ = true;
    liftedBy_ = *wanted;
    slideTo(restY_ - *wanted);
}

void KeyboardLift::slideTo(double y) {
    if (!group_ || !groupGuard_.alive()) return;
    if (!runtime_.transitions) {
        group_->setY(y);
        return;
    }
    // Only this lift's own slide is replaced: a page change moving the group goes on.
    if (slide_) runtime_.transitions->cancel(slide_);
    slide_ = runtime_.transitions->to(
        *group_, Tween().y(y).time(motion_.time).delay(motion_.delay).guard(lifetime_.guard()));
}

}  // namespace eng
