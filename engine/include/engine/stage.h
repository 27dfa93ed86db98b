// The stage: the canvas, the display root and the overlay layer above it, the display
// hooks its nodes measure with, dirty-area tracking for the renderer, touch dispatch (hit
// testing, propagation, focus, taps) and a walk over what is visible (the automation dump).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"
#include "engine/lifetime.h"
#include "engine/touch.h"

namespace eng {

class Loop;

inline constexpr double kCanvasWidth = 320;
inline constexpr double kCanvasHeight = 580;

// What forEachVisible reports for one node.
struct VisibleNode {
    const Node* node = nullptr;
    Rect bounds;       // canvas box, cut to the canvas and to clipping containers
    double alpha = 1;  // the product of the alphas along the parent chain
    bool inOverlay = false;
};

class Stage {
public:
    // With a loop, removed nodes are destroyed at the end of the loop pass (a node that
    // removes itself from its own listener stays valid until the dispatch is over);
    // without one they are destroyed at once.
    explicit Stage(Loop* loop = nullptr, Size canvas = {kCanvasWidth, kCanvasHeight});
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    Loop* loop() const { return loop_; }

    Size canvasSize() const { return canvas_; }
    double canvasWidth() const { return canvas_.width; }
    double canvasHeight() const { return canvas_.height; }
    void setCanvasSize(Size canvas);
    Rect canvasRect() const { return {0, 0, canvas_.width, canvas_.height}; }

    // The device's screen in pixels; the canvas is stretched to it in x and y independently.
    Size devicePixelSize() const { return device_; }
    void setDevicePixelSize(Size pixels);
    double pixelScaleX() const { return device_.width / canvas_.width; }
    double pixelScaleY() const { return device_.height / canvas_.height; }

    // The app's display tree.
    Group& root() { return *root_; }
    const Group& root() const { return *root_; }
    // Drawn above the root and hit first: alerts, activity indicator, status bar strip,
    // keyboard area.
    Group& overlay() { return *overlay_; }
    const Group& overlay() const { return *overlay_; }

    // What the nodes of this stage measure with: the renderer drawing it installs its own
    // (two stages may measure differently); empty hooks: estimates. Each installation gets a
    // serial of its own, never reused, that the nodes' cached sizes are keyed on.
    void setDisplayHooks(DisplayHooks hooks);
    const DisplayHooks& displayHooks() const { return hooks_; }
    std::uint64_t displayHooksSerial() const { return hooksSerial_; }

    // A group for a tree built before it is inserted here (a page, a scene's content): while
    // it is the top of its tree, the nodes in it measure with this stage's hooks.
    std::unique_ptr<Group> makeGroup();

    // Dirty areas in canvas units since the last takeDirty().
    void invalidate(const Rect& area);
    void invalidateAll();
    bool anyDirty() const;
    // The areas that need drawing (the old and new boxes of everything that changed),
    // cut to the canvas; clears them.
    std::vector<Rect> takeDirty();

    // The single entry for touches (canvas units; target is ignored). Returns whether
    // some listener handled it. An ended touch close to where it began is also a tap.
    bool touch(TouchEvent event);
    // Delivers only a tap (no touch phases) at a point.
    bool tap(double x, double y);
    // Later phases of touch `touchId` go to `node` directly (null clears it). Dropped when
    // the touch ends or the node is removed.
    void setFocus(Node* node, int touchId = 0);
    Node* focus(int touchId = 0) const;
    // The nodes under a canvas point, top-down (overlay first; a group after its children),
    // stopping after a blocking node.
    std::vector<Node*> hitTest(double x, double y) const;

    // Every visible node whose box meets the canvas, in drawing order (root, then overlay).
    void forEachVisible(const std::function<void(const VisibleNode&)>& fn) const;

    // The native layer hears of taps on text fields (to focus them) and of removals (a
    // focused field may have gone).
    void setFieldTapHandler(std::function<void(TextField& field)> handler) { fieldTap_ = std::move(handler); }
    int addRemovalHook(std::function<void()> hook);
    void removeRemovalHook(int id);

    // Called by nodes; not for app code.
    bool fieldTapped(TextField& field);
    void afterRemoval();
    void noteChanged(Node& node);
    void noteRemoved(Node& node);
    void dispose(std::unique_ptr<Node> node);

private:
    struct Focus {
        Node* node = nullptr;
        Guard guard;
    };
    struct Pending {
        Node* node;
        Guard guard;
    };

    static Rect paintBounds(const Node& node);
    void hitCollect(Node& node, const Matrix& parent, Point p, std::vector<Node*>& out, bool& blocked) const;
    // `beganOn`: the nodes under the touch when it began; a node that came later (an alert
    // opened by the touch's own release) does not get its tap. Null: no such limit.
    bool deliverTap(const TapEvent& tap, const std::vector<Focus>* beganOn = nullptr);

    Loop* loop_;
    Size canvas_;
    Size device_;
    std::unique_ptr<Group> root_;
    std::unique_ptr<Group> overlay_;
    std::vector<Rect> dirty_;
    std::vector<Pending> pending_;
    std::map<int, Focus> focus_;
    std::map<int, std::vector<Focus>> beganOn_;  // per touch id
    std::function<void(TextField&)> fieldTap_;
    std::map<int, std::function<void()>> removalHooks_;
    int nextRemovalHook_ = 1;
    DisplayHooks hooks_;
    std::uint64_t hooksSerial_ = 0;
    Lifetime lifetime_;  // what makeGroup's groups check before they ask for the hooks
};

// A group made for `stage` (see Stage::makeGroup), or a plain one when there is none.
std::unique_ptr<Group> makeGroupFor(Stage* stage);

}  // namespace eng
