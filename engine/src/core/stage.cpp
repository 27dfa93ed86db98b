/*
 * Holds two node trees, the root and an overlay above it, and turns changes in them into areas to
 * repaint and fingers into calls on nodes. Changes gather as boxes and pending nodes until
 * takeDirty hands out merged areas and starts afresh. A touch goes to the node holding focus for
 * its id, or else down a hit list that runs from front to back; one that ends near its start also
 * becomes a tap, over a fresh hit list. Node pointers kept while listeners run travel with a
 * guard, since a listener may destroy nodes.
 */
#include "engine/stage.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/loop.h"

namespace eng {

Stage::Stage(Loop* loop, Size canvas)
    : loop_(loop),
      canvas_(canvas),
      device_(canvas),
      root_(std::make_unique<Group>()),
      overlay_(std::make_unique<Group>()) {
    root_->rootOf_ = this;
    overlay_->rootOf_ = this;
    root_->setName("root");
    overlay_->setName("overlay");
    // The first takeDirty thus covers the whole canvas.
    invalidateAll();
}

Stage::~Stage() {
    // Both trees go in the body, while the other members still exist; member destruction only
    // starts after it.
    overlay_.reset();
    root_.reset();
}

void Stage::setDisplayHooks(DisplayHooks hooks) {
    // Shared by every stage so that a serial never comes back, not even for a stage made
    // where an old one was.
    static std::atomic<std::uint64_t> lastSerial{0};
    hooks_ = std::move(hooks);
    // Counting up before the assignment makes the first serial 1, and setting the same hooks again
    // still gives a new one.
    hooksSerial_ = ++lastSerial;
}

std::unique_ptr<Group> Stage::makeGroup() {
    auto group = std::make_unique<Group>();
    // The group is returned detached, so it carries its stage along with a guard on that stage's
    // lifetime, as the stage may go first.
    group->madeFor_ = this;
    group->madeForAlive_ = lifetime_.guard();
    return group;
}

std::unique_ptr<Group> makeGroupFor(Stage* stage) {
    return stage ? stage->makeGroup() : std::make_unique<Group>();
}

void Stage::setCanvasSize(Size canvas) {
    canvas_ = canvas;
    invalidateAll();
}

void Stage::setDevicePixelSize(Size pixels) {
    device_ = pixels;
    invalidateAll();
}

// ---- dirty areas ----

Rect Stage::paintBounds(const Node& node) {
    // The margin is in canvas units, so a stroke width is multiplied by the larger of the two axis
    // scales: a stroke of 3 under a scale of 2 gives 2 + 6 = 8.
    double margin = 2;  // anti-aliased edges
    if (node.kind() == NodeKind::Rect || node.kind() == NodeKind::RoundedRect ||
        node.kind() == NodeKind::Circle) {
        const Matrix m = node.canvasTransform();
        const double scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
        margin += static_cast<const Shape&>(node).strokeWidth() * scale;
    }
    return node.contentBounds().inflated(margin);
}

void Stage::invalidate(const Rect& area) {
    if (!area.empty()) dirty_.push_back(area);
}

void Stage::invalidateAll() { dirty_.push_back(canvasRect()); }

bool Stage::anyDirty() const { return !dirty_.empty() || !pending_.empty(); }

// The box is taken here and again in takeDirty, which covers both the old place and the new one if
// the call comes before the change. Further changes in between add nothing, because nothing was
// painted at the places passed through.
void Stage::noteChanged(Node& node) {
    if (node.pendingIn_ == this) return;
    node.pendingIn_ = this;
    dirty_.push_back(paintBounds(node));
    pending_.push_back({&node, node.guard()});
}

// The box is taken at once: takeDirty adds boxes only for nodes that are still on this stage.
void Stage::noteRemoved(Node& node) { dirty_.push_back(paintBounds(node)); }

// Takes ownership. With a loop the node is handed over to be retired; without one it is destroyed
// before the call returns.
void Stage::dispose(std::unique_ptr<Node> node) {
    if (!node) return;
    if (loop_)
        loop_->retire(std::move(node));
    else
        node.reset();
}

std::vector<Rect> Stage::takeDirty() {
    for (const auto& p : pending_) {
        // The guard comes first, as the node may be gone. A node whose mark names another stage is
        // left to that stage, and a second entry for the same node is skipped because the first
        // one reset the mark.
        if (!p.guard.alive() || p.node->pendingIn_ != this) continue;
        p.node->pendingIn_ = nullptr;
        if (p.node->stage() == this) dirty_.push_back(paintBounds(*p.node));
    }
    pending_.clear();

    std::vector<Rect> areas;
    const Rect canvas = canvasRect();
    for (const auto& r : dirty_) {
        Rect cut = r.intersected(canvas);
        if (cut.empty()) continue;
        // Snap outwards to whole units so that neighbouring areas meet without seams.
        const double l = std::floor(cut.x), t = std::floor(cut.y);
        // Rounding up can pass the edge of a canvas with a fractional size, so the box is cut
        // again: on a width of 375.5, a right edge of 375.5 becomes 376 and then 375.5 once more.
        cut = Rect{l, t, std::ceil(cut.right()) - l, std::ceil(cut.bottom()) - t}.intersected(canvas);
        areas.push_back(cut);
    }
    dirty_.clear();

    // Merge overlapping areas; many small ones become their common box.
    bool merged = true;
    // The search restarts after a union, since the larger box may now meet areas already compared.
    // Boxes from 0 to 10 and from 5 to 15 on both axes become one from 0 to 15. A union removes
    // one area, so the loop ends.
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < areas.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j)
                if (areas[i].intersects(areas[j])) {
                    areas[i] = areas[i].united(areas[j]);
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
    // Past 16 separate areas, one larger box is returned, even though it also covers clean space
    // between them.
    if (areas.size() > 16) {
        Rect all;
        for (const auto& r : areas) all = all.united(r);
        areas = {all};
    }
    return areas;
}

// ---- touches ----

void Stage::hitCollect(Node& node, const Matrix& parent, Point p, std::vector<Node*>& out,
                       bool& blocked) const {
    // Children are walked last to first and pushed before their parent, so the list starts with
    // the frontmost, deepest node. A blocking node stops the search of whatever lies behind it,
    // but its ancestors are still added as the recursion returns.
    if (blocked) return;
    // An invisible or fully transparent node drops out with its whole subtree, unless it is marked
    // hit-testable.
    if ((!node.visible_ || node.alpha_ <= 0) && !node.hitTestable_) return;
    const Matrix m = parent * node.localTransform();
    if (!m.invertible()) return;
    const Point local = m.inverted().apply(p);
    if (node.circleMask_) {
        // The mask is a circle about the node's local origin, and a point outside it misses the
        // children as well.
        const double r = *node.circleMask_;
        if (local.x * local.x + local.y * local.y > r * r) return;
    }
    if (node.isGroup()) {
        // A container cuts off children outside its own area and is hit there even where no child
        // is. A plain group counts as hit only through its children.
        const bool container = node.kind() == NodeKind::Container;
        const bool inside = container && node.hitsLocal(local);
        if (container && !inside) return;
        const auto before = out.size();
        auto& children = static_cast<Group&>(node).children();
        for (auto it = children.rbegin(); it != children.rend() && !blocked; ++it)
            hitCollect(**it, m, p, out, blocked);
        if (out.size() > before || inside) {
            out.push_back(&node);
            if (node.blocksTouches_) blocked = true;
        }
        return;
    }
    if (node.hitsLocal(local)) {
        out.push_back(&node);
        if (node.blocksTouches_) blocked = true;
    }
}

std::vector<Node*> Stage::hitTest(double x, double y) const {
    std::vector<Node*> out;
    bool blocked = false;
    hitCollect(*overlay_, Matrix{}, {x, y}, out, blocked);
    if (!blocked) hitCollect(*root_, Matrix{}, {x, y}, out, blocked);
    return out;
}

// A null node releases the focus of that touch id; other fingers keep theirs.
void Stage::setFocus(Node* node, int touchId) {
    if (!node)
        focus_.erase(touchId);
    else
        focus_[touchId] = {node, node->guard()};
}

Node* Stage::focus(int touchId) const {
    auto found = focus_.find(touchId);
    // A focused node that has died counts as no focus, so touch falls back to hit testing.
    if (found == focus_.end() || !found->second.guard.alive()) return nullptr;
    return found->second.node;
}

bool Stage::touch(TouchEvent event) {
    bool handled = false;
    Node* focused = event.phase == TouchPhase::Began ? nullptr : focus(event.id);
    if (event.phase == TouchPhase::Began) {
        focus_.erase(event.id);
        std::vector<Focus>& began = beganOn_[event.id];
        began.clear();
        // The nodes under the finger are recorded before a listener runs; they decide later who
        // may receive the tap.
        for (Node* n : hitTest(event.x, event.y)) began.push_back({n, n->guard()});
    }
    if (focused) {
        // A focused node receives the event alone, wherever the finger is. Its refusal is not
        // passed on to the nodes below it.
        handled = focused->dispatchTouch(event);
    } else {
        std::vector<std::pair<Node*, Guard>> hits;
        for (Node* n : hitTest(event.x, event.y)) hits.emplace_back(n, n->guard());
        for (auto& [node, guard] : hits) {
            // An earlier listener in this loop may have destroyed this node, so the guard is
            // checked before the pointer is used.
            if (!guard.alive() || !node->hasTouchListeners()) continue;
            if (node->dispatchTouch(event)) {
                handled = true;
                break;
            }
        }
    }
    if (event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled) focus_.erase(event.id);
    if (event.phase == TouchPhase::Ended &&
        std::hypot(event.x - event.xStart, event.y - event.yStart) <= kTapSlop) {
        auto began = beganOn_.find(event.id);
        const std::vector<Focus>* limit = began == beganOn_.end() ? nullptr : &began->second;
        // deliverTap stands on the left of the || so that it runs even when the touch itself was
        // handled.
        handled = deliverTap({event.x, event.y, 1, nullptr}, limit) || handled;
    }
    // Erased only now, because the tap above reads this list through a pointer.
    if (event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled) beganOn_.erase(event.id);
    return handled;
}

// A tap made this way has no start to compare with, so the limit on where the finger began does
// not apply.
bool Stage::tap(double x, double y) { return deliverTap({x, y, 1, nullptr}); }

bool Stage::deliverTap(const TapEvent& tap, const std::vector<Focus>* beganOn) {
    std::vector<std::pair<Node*, Guard>> hits;
    for (Node* n : hitTest(tap.x, tap.y)) hits.emplace_back(n, n->guard());
    auto wasThere = [beganOn](const Node* node) {
        if (!beganOn) return true;
        // The address alone is not enough: a new node may sit where a dead one was, so the
        // recorded guard must still be alive too.
        for (const Focus& f : *beganOn)
            if (f.node == node && f.guard.alive()) return true;
        return false;
    };
    for (auto& [node, guard] : hits) {
        if (!guard.alive() || !node->hasTapListeners() || !wasThere(node)) continue;
        if (node->dispatchTap(tap)) return true;
    }
    return false;
}

// ---- the native layer's hooks ----

bool Stage::fieldTapped(TextField& field) {
    if (!fieldTap_) return false;
    // A copy is called, so the handler can replace fieldTap_ while it runs. The true result means
    // that a handler was set.
    auto handler = fieldTap_;
    handler(field);
    return true;
}

int Stage::addRemovalHook(std::function<void()> hook) {
    const int id = nextRemovalHook_++;
    removalHooks_.emplace(id, std::move(hook));
    return id;
}

void Stage::removeRemovalHook(int id) { removalHooks_.erase(id); }

void Stage::afterRemoval() {
    if (removalHooks_.empty()) return;
    // Hooks may add or remove hooks, so a copy is walked. One removed by an earlier hook is
    // skipped by the id check, and one added meanwhile waits for the next removal.
    auto hooks = removalHooks_;
    for (auto& [id, hook] : hooks)
        if (removalHooks_.count(id) && hook) hook();
}

// ---- the visible tree ----

namespace {
// Reports a node before its children, with alpha multiplied down the tree: 0.5 inside 0.5 gives
// 0.25. Only containers narrow the clip. A plain group with an empty box is not reported, yet its
// children are still visited.
void visitVisible(const Node& node, const Matrix& parent, double alpha, const Rect& clip, bool overlay,
                  const std::function<void(const VisibleNode&)>& fn) {
    if (!node.visible() || node.alpha() <= 0) return;
    const Matrix m = parent * node.localTransform();
    const double a = alpha * node.alpha();
    Rect box = m.mapRect(node.localBounds()).intersected(clip);
    if (node.isGroup()) {
        Rect inner = clip;
        if (node.kind() == NodeKind::Container)
            inner = clip.intersected(m.mapRect(static_cast<const Container&>(node).clipRect()));
        if (!box.empty()) fn({&node, box, a, overlay});
        if (inner.empty()) return;
        for (const auto& child : static_cast<const Group&>(node).children())
            visitVisible(*child, m, a, inner, overlay, fn);
        return;
    }
    if (!box.empty()) fn({&node, box, a, overlay});
}
}  // namespace

void Stage::forEachVisible(const std::function<void(const VisibleNode&)>& fn) const {
    // The overlay comes second, so the nodes arrive back to front, the reverse of hitTest.
    visitVisible(*root_, Matrix{}, 1, canvasRect(), false, fn);
    visitVisible(*overlay_, Matrix{}, 1, canvasRect(), true, fn);
}

}  // namespace eng
