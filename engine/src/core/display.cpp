/*
 * Holds the display tree: nodes with a place, size and look, groups that own their children, and
 * the shapes, pictures, texts and fields built on them. A typical setter compares first, calls
 * beginChange() so that the stage can note the old box, stores the value and then calls changed()
 * to raise the revisions. Groups report insertions, moves and removals to the stage too, and hand
 * it removed children to dispose of. Texts and pictures get their sizes through hooks of the stage
 * they hang in or were made for, and texts fall back on estimates without one.
 */
#include "engine/display.h"

#include <algorithm>
#include <cmath>

#include "engine/stage.h"

namespace eng {

const char* toString(NodeKind kind) {
    switch (kind) {
        case NodeKind::Group:
            return "group";
        case NodeKind::Container:
            return "container";
        case NodeKind::Rect:
            return "rect";
        case NodeKind::RoundedRect:
            return "roundedRect";
        case NodeKind::Circle:
            return "circle";
        case NodeKind::Image:
            return "image";
        case NodeKind::Text:
            return "text";
        case NodeKind::Custom:
            return "custom";
        case NodeKind::TextField:
            return "textField";
    }
    return "?";
}

const char* toString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

const char* toString(EditPhase phase) {
    switch (phase) {
        case EditPhase::Began:
            return "began";
        case EditPhase::Editing:
            return "editing";
        case EditPhase::Ended:
            return "ended";
        case EditPhase::Submitted:
            return "submitted";
    }
    return "?";
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the three bytes E0 B8 81
// of "ก" count as one. Combining marks count separately, and malformed text is not detected.
std::size_t utf8Length(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// ---- Node ----

Node::Node(NodeKind kind) : kind_(kind) {}

Node::~Node() = default;

// Has to run before the field is written: the stage notes the node as it stands now, and
// afterwards the old place could no longer be worked out.
void Node::beginChange() {
    if (pendingIn_) return;  // the old box of this frame is already recorded
    if (Stage* s = stage()) s->noteChanged(*this);
}

// look is false for a mere move or reordering, which keeps the node's own revision and so the text
// measurements cached under it. The ancestors' tree revisions rise in both cases, since what they
// show has changed.
void Node::changed(bool look) {
    if (look) {
        ++revision_;
        ++treeRevision_;
    }
    for (Group* p = parent_; p; p = p->parent_) ++p->treeRevision_;
}

// Starts at the node itself, unlike changed(false): a group that gains or loses a child has a
// changed tree although its own look is the same.
void Node::bumpTreeRevisions() {
    for (Node* n = this; n; n = n->parent_) ++n->treeRevision_;
}

// Only the topmost node knows its stage, so this climbs there on each call and gives null for a
// tree that hangs in no stage.
Stage* Node::stage() const {
    const Node* top = this;
    while (top->parent_) top = top->parent_;
    return top->rootOf_;
}

// Like stage(), but also answers for a tree not hung up yet: it falls back on the stage its top
// group was made for, as long as that stage is alive. This lets texts and pictures be measured
// before insertion. A lone node that is no group gets null.
Stage* Node::displayStage() const {
    const Node* top = this;
    while (top->parent_) top = top->parent_;
    if (top->rootOf_) return top->rootOf_;
    if (!top->isGroup()) return nullptr;
    const auto& group = static_cast<const Group&>(*top);
    return group.madeForAlive_.alive() ? group.madeFor_ : nullptr;
}

void Node::setX(double x) {
    if (x == x_) return;
    beginChange();
    x_ = x;
    changed(false);
}

void Node::setY(double y) {
    if (y == y_) return;
    beginChange();
    y_ = y;
    changed(false);
}

void Node::setPosition(double x, double y) {
    if (x == x_ && y == y_) return;
    beginChange();
    x_ = x;
    y_ = y;
    // One call for both coordinates, so a move raises the ancestors' revisions once and not twice.
    changed(false);
}

void Node::setAnchor(double ax, double ay) {
    if (ax == anchorX_ && ay == anchorY_) return;
    beginChange();
    anchorX_ = ax;
    anchorY_ = ay;
    changed();
    anchorChanged();
}

void Node::setSize(double width, double height) {
    // With 0.0 as the first argument std::max turns NaN as well as negative numbers into 0;
    // swapped, it would let NaN through.
    width = std::max(0.0, width);
    height = std::max(0.0, height);
    if (width == width_ && height == height_) return;
    beginChange();
    width_ = width;
    height_ = height;
    changed();
}

void Node::setScale(double sx, double sy) {
    if (sx == xScale_ && sy == yScale_) return;
    beginChange();
    xScale_ = sx;
    yScale_ = sy;
    changed();
}

void Node::setRotation(double degrees) {
    // Degrees are compared and kept as given, not wrapped, so going from 0 to 360 counts as a
    // change.
    if (degrees == rotation_) return;
    beginChange();
    rotation_ = degrees;
    changed();
}

void Node::setAlpha(double alpha) {
    // NaN is caught first because std::clamp would pass it on, and as it never equals itself, each
    // later call would count as a change.
    alpha = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    beginChange();
    alpha_ = alpha;
    changed();
}

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    beginChange();
    visible_ = visible;
    changed();
}

void Node::setCircleMask(std::optional<double> radius) {
    if (radius == circleMask_) return;
    beginChange();
    circleMask_ = radius;
    changed();
}

void Node::removeSelf() {
    if (parent_) parent_->remove(this);
}

void Node::toFront() {
    if (parent_) parent_->toFront(this);
}

void Node::toBack() {
    if (parent_) parent_->toBack(this);
}

// Ends the lifetimes of this node and of all below it, so guards taken on them go dead at removal,
// even if the memory is freed later.
void Node::endSubtree() {
    lifetime_.end();
    if (isGroup())
        for (auto& child : static_cast<Group*>(this)->children_) child->endSubtree();
}

int Node::addTouchListener(TouchListener listener) {
    // Touch and tap listeners share one counter, so removeListener() needs only the id and not the
    // kind.
    const int id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener), {}});
    return id;
}

int Node::addTapListener(TapListener listener) {
    const int id = nextListenerId_++;
    listeners_.push_back({id, {}, std::move(listener)});
    return id;
}

void Node::removeListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
        listeners_.end());
}

bool Node::hasTouchListeners() const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [](const Listener& l) { return static_cast<bool>(l.touch); });
}

bool Node::hasTapListeners() const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [](const Listener& l) { return static_cast<bool>(l.tap); });
}

// Calls the touch listeners in the order they were added until one returns true, which marks the
// event as handled.
bool Node::dispatchTouch(const TouchEvent& event) {
    // Copies: a listener may remove listeners or the node itself.
    std::vector<TouchListener> calls;
    for (const auto& l : listeners_)
        if (l.touch) calls.push_back(l.touch);
    const Guard alive = guard();
    TouchEvent e = event;
    e.target = this;
    for (auto& call : calls) {
        // A listener that ended this node counts as having handled the event, so the caller does
        // not pass it on.
        if (!alive.alive()) return true;
        if (call(e)) return true;
    }
    return false;
}

bool Node::dispatchTap(const TapEvent& event) {
    // Copied and guarded as in dispatchTouch(), for the same reasons.
    std::vector<TapListener> calls;
    for (const auto& l : listeners_)
        if (l.tap) calls.push_back(l.tap);
    const Guard alive = guard();
    TapEvent e = event;
    e.target = this;
    for (auto& call : calls) {
        if (!alive.alive()) return true;
        if (call(e)) return true;
    }
    return false;
}

// Scales first, then turns, then moves. At 90 degrees with scale (2, 1) and position (10, 5) the
// matrix is {0, 2, -1, 0, 10, 5} up to rounding, which takes the local point (1, 0) to (10, 7).
Matrix Node::localTransform() const {
    if (rotation_ == 0) return {xScale_, 0, 0, yScale_, x_, y_};
    const double r = rotation_ * M_PI / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    return {cs * xScale_, sn * xScale_, -sn * yScale_, cs * yScale_, x_, y_};
}

Matrix Node::canvasTransform() const {
    Matrix m = localTransform();
    // Each ancestor's matrix goes on the left, nearest parent first, so a point passes through the
    // node's own transform before its parents'.
    for (const Group* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
    return m;
}

// The local origin sits at the anchor: a 100 by 40 node anchored at (0.5, 0.5) covers {-50, -20,
// 100, 40}. Size goes through width() and height(), so subclasses that compute theirs are covered.
Rect Node::localBounds() const {
    const double w = width(), h = height();
    return {-anchorX_ * w, -anchorY_ * h, w, h};
}

Rect Node::contentBounds() const { return canvasTransform().mapRect(localBounds()); }

bool Node::hitsLocal(Point local) const { return localBounds().contains(local.x, local.y); }

// One hidden or fully transparent ancestor is enough to hide the node. Being attached to a stage
// is not checked.
bool Node::effectivelyVisible() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_ || n->alpha_ <= 0) return false;
    return true;
}

// Alphas multiply down the tree: 0.5 inside a group of 0.5 gives 0.25, and a hidden ancestor makes
// it 0.
double Node::effectiveAlpha() const {
    double a = 1;
    for (const Node* n = this; n; n = n->parent_) a *= n->visible_ ? n->alpha_ : 0.0;
    return a;
}

// ---- Group ----

Group::Group() : Node(NodeKind::Group) {}

Group::Group(NodeKind kind) : Node(kind) {}

// Takes ownership and returns the plain pointer, or null if nothing was inserted. A negative
// index, or one at or past the end, appends.
Node* Group::insert(std::unique_ptr<Node> child, int index) {
    if (!child) return nullptr;
    if (child->parent_ || child->rootOf_) {
        // Owned elsewhere already: never destroy what another group holds.
        (void)child.release();
        return nullptr;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    if (index < 0 || index >= numChildren())
        children_.push_back(std::move(child));
    else
        children_.insert(children_.begin() + index, std::move(child));
    bumpTreeRevisions();
    // Noted only after linking, since the child's place on the canvas runs through its new
    // parents.
    if (Stage* s = stage()) s->noteChanged(*raw);
    return raw;
}

// Unlinks the child and passes ownership to the caller, without ending its lifetime or telling the
// stage. That is what lets moveTo() reuse it; remove() adds those steps itself.
std::unique_ptr<Node> Group::detach(Node* child) {
    auto found =
        std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (found == children_.end()) return nullptr;
    auto owned = std::move(*found);
    children_.erase(found);
    owned->parent_ = nullptr;
    bumpTreeRevisions();
    return owned;
}

// Moves a node between groups or within one while its guards stay alive, unlike removing and
// adding it again. The index counts after the node is taken out: with children A, B, C, moving A
// to 1 gives B, A, C.
void Group::moveTo(Node* node, int index) {
    if (!node || node == this) return;
    for (const Node* p = this; p; p = p->parent_)
        if (p == node) return;  // a group cannot go inside itself
    Group* from = node->parent_;
    if (!from) return;
    if (Stage* s = node->stage()) s->noteChanged(*node);  // the old box
    auto owned = from->detach(node);
    if (!owned) return;
    Node* raw = owned.get();
    raw->parent_ = this;
    if (index < 0 || index >= numChildren())
        children_.push_back(std::move(owned));
    else
        children_.insert(children_.begin() + index, std::move(owned));
    bumpTreeRevisions();
    if (Stage* s = stage()) {
        raw->pendingIn_ = nullptr;  // make sure the new place is recorded too
        s->noteChanged(*raw);
    }
}

void Group::remove(Node* child) {
    if (!child || child->parent_ != this) return;
    Stage* s = stage();
    // The stage is told while the child is still linked, because its place on the canvas depends
    // on its parents.
    if (s) s->noteRemoved(*child);
    // Lifetimes end before the child is handed over, so its guards are dead however long the stage
    // keeps it.
    child->endSubtree();
    auto owned = detach(child);
    if (s) {
        // The stage takes ownership and decides when the child is destroyed, which matters when a
        // child is removed from within its own listener.
        s->dispose(std::move(owned));
        s->afterRemoval();
    }
    // else: destroyed here
}

// Goes through remove() child by child, so each one is noted, ended and disposed of in full.
// Taking the last one spares shifting the others.
void Group::clear() {
    while (!children_.empty()) remove(children_.back().get());
}

Node* Group::child(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

int Group::indexOf(const Node* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[static_cast<std::size_t>(i)].get() == child) return i;
    return -1;
}

// The end of children_ is the front. A node that is not a child (-1) or already is in front
// changes nothing.
void Group::toFront(Node* child) {
    const int i = indexOf(child);
    if (i < 0 || i == numChildren() - 1) return;
    child->beginChange();
    auto owned = std::move(children_[static_cast<std::size_t>(i)]);
    children_.erase(children_.begin() + i);
    children_.push_back(std::move(owned));
    // Only the order changed, so the child keeps its own revision.
    child->changed(false);
}

void Group::toBack(Node* child) {
    const int i = indexOf(child);
    // Covers both -1 for a node that is not a child and 0 for one already at the back.
    if (i <= 0) return;
    child->beginChange();
    auto owned = std::move(children_[static_cast<std::size_t>(i)]);
    children_.erase(children_.begin() + i);
    children_.insert(children_.begin(), std::move(owned));
    child->changed(false);
}

void Group::setCacheAsLayer(bool on) {
    if (on == cacheAsLayer_) return;
    beginChange();
    cacheAsLayer_ = on;
    changed();
}

// The union of the children's boxes in this group's coordinates, worked out anew on each call.
// Hidden children count too, and the group's own anchor and size play no part.
Rect Group::localBounds() const {
    Rect box;
    for (const auto& c : children_) box = box.united(c->localTransform().mapRect(c->localBounds()));
    return box;
}

// ---- Container ----

Container::Container(double width, double height) : Group(NodeKind::Container) {
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
}

// ---- Shapes ----

void Shape::setFill(Color color) {
    if (color == fill_) return;
    beginChange();
    fill_ = color;
    changed();
}

void Shape::setStroke(Color color, double width) {
    width = std::max(0.0, width);
    if (color == stroke_ && width == strokeWidth_) return;
    beginChange();
    stroke_ = color;
    strokeWidth_ = width;
    changed();
}

Rectangle::Rectangle(double width, double height) : Shape(NodeKind::Rect) {
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
}

RoundedRect::RoundedRect(double width, double height, double radius)
    : Shape(NodeKind::RoundedRect), radius_(std::max(0.0, radius)) {
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
}

void RoundedRect::setRadius(double radius) {
    radius = std::max(0.0, radius);
    if (radius == radius_) return;
    beginChange();
    radius_ = radius;
    changed();
}

Circle::Circle(double radius) : Shape(NodeKind::Circle) { width_ = height_ = 2 * std::max(0.0, radius); }

// Tests the disc and not its box: with radius 10, a point 8 right and 8 below the centre gives 128
// > 100 and misses, though the box contains it.
bool Circle::hitsLocal(Point local) const {
    const Rect box = localBounds();
    const double dx = local.x - box.centerX(), dy = local.y - box.centerY();
    return dx * dx + dy * dy <= radius() * radius();
}

// ---- Image ----

Image::Image(std::string file, BaseDir dir)
    : Node(NodeKind::Image), file_(std::move(file)), dir_(dir), wantsProbe_(true) {}

// A given size fixes the box, so width() and height() do not have to look at the picture.
Image::Image(std::string file, BaseDir dir, double width, double height)
    : Node(NodeKind::Image), file_(std::move(file)), dir_(dir), sizeGiven_(true) {
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
}

// Asks for the picture's natural size when it is first needed. Without a stage or a hook it
// returns with wantsProbe_ still set, so a later call tries again once the image can be reached.
void Image::probe() const {
    if (!wantsProbe_) return;
    const Stage* s = displayStage();
    if (!s || !s->displayHooks().probeImage) return;
    // Cleared before the hook is called, so a picture that fails is not probed again at each
    // reading of its size, and a hook that reads the width does not come back in here.
    wantsProbe_ = false;
    natural_ = s->displayHooks().probeImage(file_, dir_);
    state_ = natural_ ? State::Loaded : State::Failed;
}

Image::State Image::state() const {
    probe();
    return state_;
}

const std::optional<Size>& Image::naturalSize() const {
    probe();
    return natural_;
}

void Image::setFile(std::string file, BaseDir dir) {
    if (file == file_ && dir == dir_) return;
    beginChange();
    file_ = std::move(file);
    dir_ = dir;
    state_ = State::Unknown;
    natural_.reset();
    // A new file is probed only if the box follows the picture; a size given earlier outlives the
    // change.
    wantsProbe_ = !sizeGiven_;
    changed();
}

double Image::width() const {
    if (sizeGiven_) return width_;
    probe();
    return natural_ ? natural_->width : 0;
}

double Image::height() const {
    if (sizeGiven_) return height_;
    probe();
    return natural_ ? natural_->height : 0;
}

void Image::setSize(double width, double height) {
    if (!sizeGiven_) {
        beginChange();
        // Until now the box followed the picture; from here on it is fixed.
        sizeGiven_ = true;
        // No clamped width equals -1, so Node::setSize() sees a difference and raises the
        // revisions even if the size asked for matches the values left in the fields.
        width_ = -1;
    }
    Node::setSize(width, height);
}

// Takes the natural size from whoever loaded the picture, which saves a probe. With a given size
// the box stays put, so no change is noted.
void Image::reportLoaded(Size natural) {
    wantsProbe_ = false;
    const bool sizeChanges = !sizeGiven_ && natural_ != natural;
    state_ = State::Loaded;
    // Has to come before natural_ is written, because width() and height() read it and the old box
    // would be lost.
    if (sizeChanges) beginChange();
    natural_ = natural;
    if (sizeChanges) changed();
}

// Leaves natural_ alone, so the box keeps its size.
void Image::reportFailed() {
    wantsProbe_ = false;
    state_ = State::Failed;
}

// ---- Text ----

Text::Text(std::string text, std::string font, double fontSize)
    : Node(NodeKind::Text),
      text_(std::move(text)),
      font_(std::move(font)),
      fontSize_(std::max(0.0, fontSize)) {}

void Text::setText(std::string text) {
    if (text == text_) return;
    beginChange();
    text_ = std::move(text);
    changed();
}

void Text::setFont(std::string font) {
    if (font == font_) return;
    beginChange();
    font_ = std::move(font);
    changed();
}

void Text::setFontSize(double size) {
    size = std::max(0.0, size);
    if (size == fontSize_) return;
    beginChange();
    fontSize_ = size;
    changed();
}

void Text::setColor(Color color) {
    if (color == color_) return;
    beginChange();
    color_ = color;
    changed();
}

void Text::setAlign(TextAlign align) {
    if (align == align_) return;
    beginChange();
    align_ = align;
    changed();
}

// A side of 0 is free: the width then follows the longest line and the height follows the number
// of lines.
void Text::setBox(double width, double height) {
    width = std::max(0.0, width);
    height = std::max(0.0, height);
    if (width == boxWidth_ && height == boxHeight_) return;
    beginChange();
    boxWidth_ = width;
    boxHeight_ = height;
    changed();
}

Size Text::measured() const { return measureWith(displayStage()); }

Size Text::measureWith(const Stage* stage) const {
    const auto* measure =
        stage && stage->displayHooks().measureText ? &stage->displayHooks().measureText : nullptr;
    // The cached size is keyed on the text's revision and on the hooks it was measured with, 0
    // standing for the estimate. Hanging the text in a stage or exchanging the hooks thus leads to
    // a new measurement, though the text itself is unchanged.
    const std::uint64_t with = measure ? stage->displayHooksSerial() : 0;
    if (measuredRevision_ == revision() && measuredWith_ == with) return measured_;
    if (measure) {
        measured_ = (*measure)(*this);
    } else {
        // An estimate for runs without a renderer: half an em per character.
        std::size_t lines = 1, longest = 0, current = 0;
        std::size_t i = 0;
        while (i < text_.size()) {
            const unsigned char c = static_cast<unsigned char>(text_[i]);
            if (c == '\n') {
                ++lines;
                longest = std::max(longest, current);
                current = 0;
            } else if ((c & 0xC0) != 0x80) {
                ++current;
            }
            ++i;
        }
        longest = std::max(longest, current);
        double width = static_cast<double>(longest) * fontSize_ * 0.5;
        const double lineHeight = fontSize_ * 1.2;
        // "hello" at size 20 is 5 * 20 * 0.5 = 50 wide. In a box 30 wide that adds ceil(50 / 30) -
        // 1 = 1 line, giving 30 by 48. Only the longest line is taken to wrap.
        if (boxWidth_ > 0 && width > boxWidth_) {
            lines += static_cast<std::size_t>(std::ceil(width / boxWidth_)) - 1;
            width = boxWidth_;
        }
        // A box height caps the lines at those that fit whole, but at no fewer than one: 50 high
        // at 24 per line leaves 2.
        if (boxWidth_ > 0 && boxHeight_ > 0 && lineHeight > 0)
            lines =
                std::min(lines, std::max<std::size_t>(1, static_cast<std::size_t>(boxHeight_ / lineHeight)));
        measured_ = {width, static_cast<double>(lines) * lineHeight};
    }
    measuredRevision_ = revision();
    measuredWith_ = with;
    return measured_;
}

double Text::lineHeight() const {
    // A short Thai sample: the faces' line height holds the marks above and below it. It
    // hangs in no tree, so it is measured with this text's hooks.
    Text sample("ก", font_, fontSize_);
    return sample.measureWith(displayStage()).height;
}

// At least one line is kept, because a box height of 0 would set the text free to grow instead of
// cutting it.
void Text::fitLines(double width, int lines) { setBox(width, std::max(1, lines) * lineHeight()); }

double Text::width() const { return boxWidth_ > 0 ? boxWidth_ : measured().width; }

double Text::height() const { return boxHeight_ > 0 ? boxHeight_ : measured().height; }

// ---- Custom ----

Custom::Custom(double width, double height, DrawFn draw) : Node(NodeKind::Custom), draw_(std::move(draw)) {
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
}

// There is no comparison with the old function, so each call counts as a change and should not be
// made without need.
void Custom::setDraw(DrawFn draw) {
    beginChange();
    draw_ = std::move(draw);
    changed();
}

// ---- TextField ----

TextField::TextField(double width, double height, bool multiline)
    : Node(NodeKind::TextField),
      multiline_(multiline),
      scroll_([this] { return maxScrollOffset(); },
              [this](double) {
                  // Scrolling leaves the field's box in place but changes what shows inside, so it
                  // is reported as a change of look.
                  beginChange();
                  changed();
              }) {
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
    addTouchListener([this](const TouchEvent& e) { return handleTouch(e); });
    // A tap on an editable field gives it the keyboard focus (through the native layer).
    // A drag that scrolled a text box ends away from where it began, so it is no tap.
    addTapListener([this](const TapEvent&) {
        if (!editable_) return false;
        Stage* s = stage();
        return s && s->fieldTapped(*this);
    });
}

// Claims the touch if the field can be edited, if its text overflows, or if a drag is under way.
// The last case lets a drag see its end even if the text became short meanwhile; otherwise the
// touch is left to others.
bool TextField::handleTouch(const TouchEvent& e) {
    const bool scrolls = multiline_ && maxScrollOffset() > 0;
    if (!editable_ && !scrolls && !scroll_.dragging()) return false;
    if (multiline_) {
        Stage* s = stage();
        if (e.phase == TouchPhase::Began && s) s->setFocus(this, e.id);  // keep the drag
        const Matrix m = canvasTransform();
        // The length on the canvas of one local unit down the field, whatever the rotation: a
        // field in a group scaled by 2 gives 2. Touches come in canvas units while the text
        // scrolls in local ones.
        const double scale = std::hypot(m.c, m.d);
        scroll_.touch(e, scale, s ? s->loop() : nullptr, guard());
    }
    return true;
}

// Call this after the new value is stored, since the scroll limit is worked out from the current
// text and font, and after beginChange(), since it may move the text.
void TextField::layoutChanged() {
    ++layoutRevision_;
    // A shorter text may leave the box scrolled past its end.
    if (scroll_.offset() > 0) scroll_.setOffset(scroll_.offset());
}

Rect TextField::textBox() const {
    const Rect box = localBounds();
    // The side padding is 5, but at most an eighth of the width, so narrow fields keep room for
    // text: 24 wide gives a padding of 3 and leaves 18.
    const double pad = std::min(5.0, box.width / 8);
    return {box.x + pad, box.y + 1, std::max(0.0, box.width - 2 * pad), std::max(0.0, box.height - 2)};
}

double TextField::textHeight() const {
    if (const Stage* s = displayStage(); s && s->displayHooks().measureField)
        return s->displayHooks().measureField(*this).height;
    // An estimate for runs without a renderer: lines of half an em per character, broken
    // at the box's width, 1.25 em apart.
    const std::string& shown = text_.empty() ? placeholder_ : text_;
    // A box 100 wide leaves 90 for text; at size 20 that is 9 characters a line, so 20 characters
    // take ceil(20 / 9) = 3 lines, 75 high. The lower bound of 1 avoids dividing by zero below.
    const double perLine = fontSize_ > 0 ? std::max(1.0, textBox().width / (fontSize_ * 0.5)) : 1.0;
    double lines = 0, current = 0;
    // Runs one step past the end so that the last line is counted without a closing newline.
    for (std::size_t i = 0; i <= shown.size(); ++i) {
        if (i == shown.size() || shown[i] == '\n') {
            // An empty line still takes up one line, so "a" followed by a newline counts as two.
            lines += std::max(1.0, std::ceil(current / perLine));
            current = 0;
        } else if ((static_cast<unsigned char>(shown[i]) & 0xC0) != 0x80) {
            ++current;
        }
    }
    return lines * fontSize_ * 1.25;
}

// How far the text can be scrolled: its height with the inset above and below, less what the box
// shows. It is 0 when all fits and for single-line fields.
double TextField::maxScrollOffset() const {
    if (!multiline_) return 0;
    const double visible = textBox().height;
    return std::max(0.0, textHeight() + 2 * kTextBoxInset - visible);
}

void TextField::setText(std::string text) {
    if (text == text_) return;
    beginChange();
    text_ = std::move(text);
    layoutChanged();
    changed();
}

void TextField::setPlaceholder(std::string text) {
    if (text == placeholder_) return;
    beginChange();
    placeholder_ = std::move(text);
    // The placeholder is what gets measured while the text is empty, so it affects the layout as
    // well.
    layoutChanged();
    changed();
}

void TextField::setKeyboard(KeyboardType type) {
    if (type == keyboard_) return;
    beginChange();
    keyboard_ = type;
    changed();
}

void TextField::setSecure(bool on) {
    if (on == secure_) return;
    beginChange();
    secure_ = on;
    // Bullets take other widths than the characters they replace, so lines may break elsewhere.
    layoutChanged();
    changed();
}

void TextField::setFont(std::string font, double size) {
    size = std::max(0.0, size);
    if (font == font_ && size == fontSize_) return;
    beginChange();
    font_ = std::move(font);
    fontSize_ = size;
    layoutChanged();
    changed();
}

// Colour moves no glyph, so layoutChanged() is left out, unlike for font, alignment or text.
void TextField::setColor(Color color) {
    if (color == color_) return;
    beginChange();
    color_ = color;
    changed();
}

void TextField::setAlign(TextAlign align) {
    if (align == align_) return;
    beginChange();
    align_ = align;
    layoutChanged();
    changed();
}

void TextField::setFocusedState(bool on) {
    if (on == focused_) return;
    beginChange();
    focused_ = on;
    changed();
}

std::string TextField::displayText() const {
    if (!secure_) return text_;
    std::string bullets;
    // One bullet per code point and not per byte: a password of two Thai letters is six bytes long
    // but shows two bullets.
    for (std::size_t i = 0, n = utf8Length(text_); i < n; ++i) bullets += "\u2022";
    return bullets;
}

}  // namespace eng
