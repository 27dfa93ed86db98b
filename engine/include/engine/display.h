// The display tree: groups that own their children, shapes, images, texts, clipping
// containers, custom-drawn nodes and text fields. Nodes only describe what is on screen;
// the renderer draws them and the stage dispatches touches to them.
//
// Coordinates: a node's (x, y) is where its anchor point sits in its parent's coordinates.
// The anchor (anchorX, anchorY, each 0..1) is a fraction of the node's own box and
// defaults to 0.5, 0.5: a node is centred on its position unless told otherwise. Plain
// groups ignore the anchor: their children are placed relative to the group's (x, y).
// A container's clip box is anchored like any other box and its children are placed
// relative to its (x, y), that is relative to the anchor point.
// The local transform is translate(x, y) · rotate(rotation, degrees, clockwise on screen) ·
// scale(xScale, yScale).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/basedir.h"
#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/lifetime.h"
#include "engine/scroll_motion.h"
#include "engine/touch.h"

namespace eng {

class Stage;
class Group;
class Text;
class TextField;

enum class NodeKind { Group, Container, Rect, RoundedRect, Circle, Image, Text, Custom, TextField };

const char* toString(NodeKind kind);

// Services the renderer installs on the stage it draws (Stage::setDisplayHooks) so that
// the tree can answer size questions before anything is drawn (a text's natural width, an
// image's natural size). A node asks the hooks of its stage (see Node::displayStage);
// without any it falls back to estimates.
struct DisplayHooks {
    // The size of a text laid out with its font, size and box width (0 = one line).
    std::function<Size(const Text& text)> measureText;
    // The natural size of a picture file, or nullopt when it cannot be read.
    std::function<std::optional<Size>(const std::string& file, BaseDir dir)> probeImage;
    // The size of a text field's text laid out in its text box (see TextField::textBox).
    std::function<Size(const TextField& field)> measureField;
    // Readies the pictures of a view about to be shown (decoded away from the event
    // thread); true once they all are. Asked again until it says so.
    std::function<bool(const Group& view)> preparePictures;
    // The view that was readied has been shown: what was held for it may go.
    std::function<void()> picturesShown;
};

class Node {
public:
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodeKind kind() const { return kind_; }
    bool isGroup() const { return kind_ == NodeKind::Group || kind_ == NodeKind::Container; }

    // A free label for automation and diagnostics ("btn_login"); not shown.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double x);
    void setY(double y);
    void setPosition(double x, double y);

    double anchorX() const { return anchorX_; }
    double anchorY() const { return anchorY_; }
    void setAnchor(double ax, double ay);
    void setAnchorX(double ax) { setAnchor(ax, anchorY_); }
    void setAnchorY(double ay) { setAnchor(anchorX_, ay); }

    // The node's own box size (before scaling). Texts and images may compute it.
    virtual double width() const { return width_; }
    virtual double height() const { return height_; }
    virtual void setSize(double width, double height);
    void setWidth(double w) { setSize(w, height()); }
    void setHeight(double h) { setSize(width(), h); }

    double xScale() const { return xScale_; }
    double yScale() const { return yScale_; }
    void setScale(double sx, double sy);
    void setXScale(double sx) { setScale(sx, yScale_); }
    void setYScale(double sy) { setScale(xScale_, sy); }

    double rotation() const { return rotation_; }  // degrees
    void setRotation(double degrees);

    double alpha() const { return alpha_; }
    void setAlpha(double alpha);  // clamped to 0..1

    bool visible() const { return visible_; }
    void setVisible(bool visible);

    // Touches reach a node that is visible with alpha above 0; hitTestable also lets an
    // invisible or fully transparent node take them (a catch-all background).
    bool hitTestable() const { return hitTestable_; }
    void setHitTestable(bool on) { hitTestable_ = on; }
    // A blocking node (a modal dimmer) keeps touches and taps from everything under it.
    bool blocksTouches() const { return blocksTouches_; }
    void setBlocksTouches(bool on) { blocksTouches_ = on; }

    // Masks the node (and a group's whole subtree) to a circle of this radius around its
    // local origin (the anchor point for boxes, (x, y) for groups).
    const std::optional<double>& circleMask() const { return circleMask_; }
    void setCircleMask(std::optional<double> radius);

    Group* parent() const { return parent_; }
    // The stage whose tree holds this node, or null when it hangs in no stage.
    Stage* stage() const;
    // The stage whose display hooks measure this node: the one whose tree holds it or,
    // while its tree hangs in none, the one its top group was made for (Stage::makeGroup);
    // null when neither (the node then measures by estimate).
    Stage* displayStage() const;
    // Takes the node out of its parent and destroys it with its subtree: its guard dies at
    // once (its transitions and late callbacks become no-ops), touch focus on it is
    // dropped, and the memory goes at the end of the loop pass.
    void removeSelf();
    void toFront();
    void toBack();

    // Dies when the node is removed (or destroyed).
    Guard guard() const { return lifetime_.guard(); }
    bool removed() const { return lifetime_.ended(); }

    // Listeners; the returned id removes them again.
    int addTouchListener(TouchListener listener);
    int addTapListener(TapListener listener);
    void removeListener(int id);
    bool hasTouchListeners() const;
    bool hasTapListeners() const;
    // Called by the stage; answer whether some listener handled the event.
    bool dispatchTouch(const TouchEvent& event);
    bool dispatchTap(const TapEvent& event);

    // The transform of this node into its parent's coordinates.
    Matrix localTransform() const;
    // The transform of this node's coordinates into canvas units.
    Matrix canvasTransform() const;
    Point localToCanvas(Point p) const { return canvasTransform().apply(p); }
    Point canvasToLocal(Point p) const { return canvasTransform().inverted().apply(p); }
    // The node's box in its own coordinates: (-anchorX·w, -anchorY·h, w, h) for boxes, the
    // union of the children for groups.
    virtual Rect localBounds() const;
    // The axis-aligned box in canvas units, after all parent transforms.
    Rect contentBounds() const;
    // Whether the point (in this node's coordinates) is on the node itself.
    virtual bool hitsLocal(Point local) const;

    // Visible and alpha > 0 along the whole parent chain.
    bool effectivelyVisible() const;
    double effectiveAlpha() const;

    // Changes whenever the node's look changes (anything but its position): the renderer
    // keeps per-node caches keyed on it.
    std::uint64_t revision() const { return revision_; }
    // Changes when the node or anything in its subtree changes, except the node's own
    // position: a group cached as a layer is re-rendered only when this moves.
    std::uint64_t treeRevision() const { return treeRevision_; }
    // Free slot for the renderer (a Pango layout, a decoded picture, a layer surface).
    std::shared_ptr<void> renderCache;

protected:
    explicit Node(NodeKind kind);
    // Every setter calls beginChange() before it changes anything (the stage records the
    // old box; the new one is taken when the renderer collects the dirty areas) and
    // changed() after (the revisions move; `look` is false for a pure move).
    void beginChange();
    void changed(bool look = true);
    // Widgets that lay out their children around the anchor hear when it moves.
    virtual void anchorChanged() {}

    double width_ = 0;
    double height_ = 0;

private:
    friend class Group;
    friend class Stage;
    struct Listener {
        int id;
        TouchListener touch;
        TapListener tap;
    };

    void bumpTreeRevisions();
    void endSubtree();  // ends the lifetimes of this node and its whole subtree

    NodeKind kind_;
    std::string name_;
    double x_ = 0, y_ = 0;
    double anchorX_ = 0.5, anchorY_ = 0.5;
    double xScale_ = 1, yScale_ = 1;
    double rotation_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool hitTestable_ = false;
    bool blocksTouches_ = false;
    Stage* pendingIn_ = nullptr;  // the stage holding this node's old box for the next frame
    std::optional<double> circleMask_;
    Group* parent_ = nullptr;
    Stage* rootOf_ = nullptr;  // set on the stage's root and overlay groups only
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
    std::uint64_t revision_ = 1;
    std::uint64_t treeRevision_ = 1;
    Lifetime lifetime_;
};

// Owns its children, drawn in order (the last on top).
class Group : public Node {
public:
    Group();

    // Creates a child on top and returns it (owned by the group).
    template <class T, class... Args>
    T* add(Args&&... args) {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = child.get();
        insert(std::move(child));
        return raw;
    }
    // Adds a child at `index` (-1 or past the end: on top). A node that still has a parent
    // is refused (returns null); use moveTo for that.
    Node* insert(std::unique_ptr<Node> child, int index = -1);
    // Moves a child of another group (or of this one) here without tearing it down.
    void moveTo(Node* node, int index = -1);
    // Removes and destroys a child with its subtree (see Node::removeSelf).
    void remove(Node* child);
    // Removes every child.
    void clear();

    int numChildren() const { return static_cast<int>(children_.size()); }
    Node* child(int index) const;
    int indexOf(const Node* child) const;
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    void toFront(Node* child);
    void toBack(Node* child);

    // A hint to the renderer: while only this group's position changes it may composite
    // the subtree from a cached surface (scene slides, the side-menu slide).
    bool cacheAsLayer() const { return cacheAsLayer_; }
    void setCacheAsLayer(bool on);

    double width() const override { return localBounds().width; }
    double height() const override { return localBounds().height; }
    // A plain group's size is its children's; setting it has no effect.
    void setSize(double, double) override {}
    Rect localBounds() const override;
    bool hitsLocal(Point) const override { return false; }

protected:
    explicit Group(NodeKind kind);

private:
    friend class Node;
    friend class Stage;
    std::unique_ptr<Node> detach(Node* child);
    std::vector<std::unique_ptr<Node>> children_;
    bool cacheAsLayer_ = false;
    // Set by Stage::makeGroup: the stage this group is built for while it is the top of a
    // detached tree, as long as that stage lives.
    Stage* madeFor_ = nullptr;
    Guard madeForAlive_;
};

// A group that clips its children to its width × height.
class Container : public Group {
public:
    Container(double width, double height);
    double width() const override { return width_; }
    double height() const override { return height_; }
    void setSize(double width, double height) override { Node::setSize(width, height); }
    Rect localBounds() const override { return Node::localBounds(); }
    bool hitsLocal(Point local) const override { return Node::hitsLocal(local); }
    // The clip box in the container's own coordinates.
    Rect clipRect() const { return Node::localBounds(); }
};

// Shapes share a fill and an outline (drawn centred on the edge).
class Shape : public Node {
public:
    const Color& fill() const { return fill_; }
    void setFill(Color color);
    const Color& strokeColor() const { return stroke_; }
    double strokeWidth() const { return strokeWidth_; }
    void setStroke(Color color, double width);
    void setStrokeWidth(double width) { setStroke(stroke_, width); }

protected:
    using Node::Node;

private:
    Color fill_ = colors::white;
    Color stroke_ = colors::black;
    double strokeWidth_ = 0;
};

// The display tree's rectangle (geometry's Rect is the plain box).
class Rectangle : public Shape {
public:
    Rectangle(double width, double height);
};

class RoundedRect : public Shape {
public:
    RoundedRect(double width, double height, double radius);
    double radius() const { return radius_; }
    void setRadius(double radius);

private:
    double radius_;
};

class Circle : public Shape {
public:
    explicit Circle(double radius);
    double radius() const { return width_ / 2; }
    void setRadius(double radius) { setSize(2 * radius, 2 * radius); }
    bool hitsLocal(Point local) const override;
};

// A picture file in one of the app's directories. Without a given size it takes the
// picture's natural size, once known (probed through its stage's display hooks the first
// time it is asked for with hooks at hand, or reported by the renderer when it loads the
// file).
class Image : public Node {
public:
    enum class State { Unknown, Loaded, Failed };

    Image(std::string file, BaseDir dir);
    Image(std::string file, BaseDir dir, double width, double height);

    const std::string& file() const { return file_; }
    BaseDir baseDir() const { return dir_; }
    void setFile(std::string file, BaseDir dir);

    double width() const override;
    double height() const override;
    void setSize(double width, double height) override;
    bool sizeGiven() const { return sizeGiven_; }

    State state() const;
    const std::optional<Size>& naturalSize() const;
    // The renderer reports what it found when it loaded the file.
    void reportLoaded(Size natural);
    void reportFailed();

private:
    // Probes the file once its stage has a probe; until then the state stays Unknown.
    void probe() const;
    std::string file_;
    BaseDir dir_;
    bool sizeGiven_ = false;
    mutable bool wantsProbe_ = false;  // made or given a file without a size, not probed yet
    mutable State state_ = State::Unknown;
    mutable std::optional<Size> natural_;
};

enum class TextAlign { Left, Center, Right };

// A text in a named font. Without a box it is one line as wide as it needs; with a box
// width it wraps inside it (box height 0: as tall as the wrapped text needs). A text that
// does not fit its box height shows only the lines that fit, the last one ending in "…",
// so it never runs into what lies under its box.
class Text : public Node {
public:
    Text(std::string text, std::string font, double fontSize);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& font() const { return font_; }
    void setFont(std::string font);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    const Color& color() const { return color_; }
    void setColor(Color color);
    TextAlign align() const { return align_; }
    void setAlign(TextAlign align);

    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setBox(double width, double height);
    // A box `width` wide and `lines` lines of this font high (see lineHeight).
    void fitLines(double width, int lines);
    // The height of one line in this text's font and size.
    double lineHeight() const;

    double width() const override;
    double height() const override;
    // Sets the box (a text's size is its box).
    void setSize(double width, double height) override { setBox(width, height); }
    // The laid-out size of the text itself (measured, cached per revision): within a box
    // height, the height of the lines shown.
    Size measured() const;

private:
    // Measured with `stage`'s hooks (null or none installed: the estimate).
    Size measureWith(const Stage* stage) const;

    std::string text_;
    std::string font_;
    double fontSize_;
    Color color_ = colors::black;
    TextAlign align_ = TextAlign::Left;
    double boxWidth_ = 0;
    double boxHeight_ = 0;
    // The cached size holds for this revision measured with these hooks (see
    // Stage::displayHooksSerial; 0: the estimate).
    mutable std::uint64_t measuredRevision_ = 0;
    mutable std::uint64_t measuredWith_ = 0;
    mutable Size measured_;
};

// Drawn by a callback, in the node's own canvas units: the context's origin is the top-left
// corner of the node's box and the box is w × h. Web views and special widgets use it.
class Custom : public Node {
public:
    using DrawFn = std::function<void(cairo_t* cr, double w, double h)>;
    Custom(double width, double height, DrawFn draw);
    const DrawFn& draw() const { return draw_; }
    void setDraw(DrawFn draw);
    // Asks for a redraw when what the callback paints has changed.
    void invalidate() { changed(); }

private:
    DrawFn draw_;
};

// Editing events of a text field, as the native layer reports them.
enum class EditPhase { Began, Editing, Ended, Submitted };
const char* toString(EditPhase phase);

class TextField;
struct EditEvent {
    EditPhase phase = EditPhase::Began;
    TextField* target = nullptr;
    std::string text;     // the field's text after the change
    std::string oldText;  // Editing: before the change
    std::string newText;  // Editing: what was typed (empty for a deletion)
};
using EditListener = std::function<void(const EditEvent&)>;

enum class KeyboardType { Default, Number };

// A native text field (one line) or text box (multi-line). The native layer edits it
// (keyboard focus, typing, submit); the renderer draws its text, placeholder and caret.
// A text box whose text is taller than the box scrolls with the finger, with momentum,
// between its first and its last line. A field takes the touches that begin on it (as a
// native control does), so a touch on it never reaches the background beneath.
class TextField : public Node {
public:
    TextField(double width, double height, bool multiline = false);

    bool multiline() const { return multiline_; }
    const std::string& text() const { return text_; }
    // Sets the text from code: no editing event.
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string text);
    KeyboardType keyboard() const { return keyboard_; }
    void setKeyboard(KeyboardType type);
    bool secure() const { return secure_; }
    void setSecure(bool on);
    const std::string& font() const { return font_; }
    double fontSize() const { return fontSize_; }
    void setFont(std::string font, double size);
    const Color& color() const { return color_; }
    void setColor(Color color);
    TextAlign align() const { return align_; }
    void setAlign(TextAlign align);
    bool editable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }
    // Whether the field has the keyboard focus (kept by the native layer).
    bool focused() const { return focused_; }
    void setFocusedState(bool on);
    // What is drawn: the text, or one bullet per character when secure.
    std::string displayText() const;

    void setListener(EditListener listener) { listener_ = std::move(listener); }
    const EditListener& listener() const { return listener_; }

    // Where the text is laid out, in local coordinates: the box less its margins. The
    // renderer draws there and the scrolling measures against it.
    Rect textBox() const;
    // A text box's laid-out text height (the placeholder's while it is empty).
    double textHeight() const;
    // How far a text box's text is scrolled up (0: its first line at the top).
    double scrollOffset() const { return scroll_.offset(); }
    double maxScrollOffset() const;
    void setScrollOffset(double offset) { scroll_.setOffset(offset); }
    // Changes whenever what the text looks like changes (not when it scrolls or the caret
    // blinks): the renderer keeps its layout while this stays the same.
    std::uint64_t layoutRevision() const { return layoutRevision_; }

    // The top and bottom margin of a text box's text inside its text box.
    static constexpr double kTextBoxInset = 3;

private:
    bool handleTouch(const TouchEvent& e);
    void layoutChanged();

    bool multiline_;
    std::string text_;
    std::string placeholder_;
    KeyboardType keyboard_ = KeyboardType::Default;
    bool secure_ = false;
    std::string font_ = "ThaiSansNeue-Regular";
    double fontSize_ = 18;
    Color color_ = colors::black;
    TextAlign align_ = TextAlign::Left;
    bool editable_ = true;
    bool focused_ = false;
    EditListener listener_;
    std::uint64_t layoutRevision_ = 1;
    ScrollMotion scroll_;
};

// Counts the characters (code points) of UTF-8 text.
std::size_t utf8Length(const std::string& text);

}  // namespace eng
