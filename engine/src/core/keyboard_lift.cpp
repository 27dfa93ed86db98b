#include "engine/keyboard_lift.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/native.h"
#include "engine/runtime.h"
#include "engine/stage.h"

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

void KeyboardLift::addField(TextField& field) { watch(field, nullptr); }

void KeyboardLift::addField(TextField& field, Node& keepAbove) { watch(field, &keepAbove); }

void KeyboardLift::watch(TextField& field, Node* keepAbove) {
    Watched entry{&field, field.guard(), keepAbove, keepAbove ? keepAbove->guard() : Guard{}};
    auto same = [&field](const Watched& w) { return w.field == &field && w.guard.alive(); };
    auto found = std::find_if(fields_.begin(), fields_.end(), same);
    if (found == fields_.end()) {
        fields_.push_back(std::move(entry));
        return;
    }
    *found = std::move(entry);
    if (lifted_) settle();
}

void KeyboardLift::keepBelow(Node& control, double ceiling) {
    ceilings_.push_back({&control, control.guard(), ceiling});
    if (lifted_) settle();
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

const KeyboardLift::Watched* KeyboardLift::focused() const {
    const TextField* focus = runtime_.native ? runtime_.native->keyboardFocus() : nullptr;
    if (!focus) return nullptr;
    for (const Watched& w : fields_)
        if (w.field == focus && w.guard.alive()) return &w;
    return nullptr;
}

std::optional<Rect> KeyboardLift::restingBox(const Node& node) const {
    if (!group_ || !groupGuard_.alive()) return std::nullopt;
    // Only what lies in the lifted group moves with it.
    const Node* up = &node;
    while (up && up != group_) up = up->parent();
    if (!up) return std::nullopt;
    Rect box = node.contentBounds();
    // Take out the part of the lift already made (the slide may be under way); the group's
    // parent may be scaled (a scene's view during some of its effects).
    double scale = 1;
    if (const Group* parent = group_->parent()) {
        const Matrix m = parent->canvasTransform();
        scale = std::hypot(m.c, m.d);
    }
    box.y -= (group_->y() - restY_) * scale;
    return box;
}

double KeyboardLift::distanceFor(const Watched& watched) const {
    const Stage* stage = group_ && groupGuard_.alive() ? group_->stage() : nullptr;
    if (!stage || !runtime_.native) return motion_.distance;
    const double keyboardTop = stage->canvasHeight() - runtime_.native->keyboardHeight() - motion_.reserved;
    double lowest = -std::numeric_limits<double>::infinity();
    if (auto box = restingBox(*watched.field)) lowest = box->bottom();
    if (watched.keepAbove && watched.keepAboveGuard.alive())
        if (auto box = restingBox(*watched.keepAbove)) lowest = std::max(lowest, box->bottom());
    // The given distance stands where it clears the keyboard; else the rule's, which keeps
    // the margin.
    const bool givenClears = lowest - motion_.distance <= keyboardTop;
    const double needed = lowest + motion_.margin - keyboardTop;
    double distance = givenClears ? motion_.distance : needed;
    // The controls told to stay below the navigation bar bound the distance, though never
    // below what uncovers the field being typed into.
    double room = std::numeric_limits<double>::infinity();
    for (const Ceiling& c : ceilings_)
        if (c.guard.alive())
            if (auto box = restingBox(*c.control)) room = std::min(room, box->y - c.y);
    if (distance > room) distance = std::max(room, needed);
    return std::max(0.0, distance);
}

void KeyboardLift::settle() {
    const Watched* watched = focused();
    if (!watched) {
        if (!lifted_) return;
        lifted_ = false;
        slideTo(restY_);
        return;
    }
    const double wanted = distanceFor(*watched);
    if (lifted_ && wanted == liftedBy_) return;
    lifted_ = true;
    liftedBy_ = wanted;
    slideTo(restY_ - wanted);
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
