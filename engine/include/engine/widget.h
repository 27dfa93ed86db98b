// Widgets built from display nodes: buttons (shape, picture or text looks), table views
// (rows of given heights, built as they scroll in and recycled as they leave, with row touch
// events and drag scrolling) and the progress bar. Each is a group laid out around its anchor like any box
// (default: centre).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/loop.h"

namespace eng {

// A group with a box of its own: its children are laid out in that box, anchored like a
// rectangle, and touches anywhere in the box hit it.
class BoxGroup : public Group {
public:
    double width() const override { return boxWidth_; }
    double height() const override { return boxHeight_; }
    Rect localBounds() const override { return Node::localBounds(); }
    bool hitsLocal(Point local) const override { return Node::hitsLocal(local); }
    // Whether a canvas point is inside the box.
    bool containsCanvasPoint(double x, double y) const;

protected:
    BoxGroup(double width, double height);
    void setBox(double width, double height);
    void anchorChanged() override { layout(); }
    // Places the children for the current box and anchor.
    virtual void layout() = 0;
    // The box's top-left corner in the group's coordinates.
    Point boxOrigin() const { return {-anchorX() * boxWidth_, -anchorY() * boxHeight_}; }

private:
    double boxWidth_;
    double boxHeight_;
};

struct ButtonStyle {
    double width = 0;  // 0: the picture's natural size, or the label's size
    double height = 0;
    // Shape look (used when no picture is given).
    bool shape = true;  // false: a text-only button
    double cornerRadius = 0;
    Color fill = Color::gray(0.9);
    Color fillOver = Color::gray(0.7);
    Color stroke = Color::none();
    Color strokeOver = Color::none();
    double strokeWidth = 0;
    // Picture look: the default picture and the one shown while pressed.
    std::string defaultFile;
    std::string overFile;
    BaseDir baseDir = BaseDir::Resource;
    // Label.
    std::string label;
    std::string font = "sans";
    double fontSize = 17;
    Color labelColor = colors::black;
    Color labelColorOver = Color::gray(0.4);
    double labelXOffset = 0;
    double labelYOffset = 0;
};

// Pressed on touch-down, released on touch-up inside. The button keeps the touch it began.
class Button : public BoxGroup {
public:
    using Handler = std::function<void(const TouchEvent& event)>;

    explicit Button(ButtonStyle style);

    Handler onPress;    // touch began
    Handler onRelease;  // touch ended inside the button
    Handler onEvent;    // every phase (ended also outside, cancelled)

    const std::string& label() const { return style_.label; }
    void setLabel(std::string label);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool pressed() const { return pressed_; }
    const ButtonStyle& style() const { return style_; }

private:
    void layout() override;
    void setPressed(bool on);
    bool handleTouch(const TouchEvent& e);

    ButtonStyle style_;
    Shape* background_ = nullptr;
    Image* picture_ = nullptr;
    Image* pictureOver_ = nullptr;
    Text* text_ = nullptr;
    bool enabled_ = true;
    bool pressed_ = false;
    // The touch that began on the button; only its end releases it (an end whose touch
    // began on a page that has since been replaced by this one does not).
    std::optional<int> touchId_;
};

struct RowOptions {
    double height = 40;
    Color rowColor = colors::white;
    Color rowColorOver = Color::gray(0.85);
    Color lineColor = Color::gray(0.86);
    bool isCategory = false;  // a heading row: no touch events
    nlohmann::json params;    // handed back to the render and touch callbacks
};

class TableView;

struct RowRenderEvent {
    TableView* table;
    Group* row;  // the row's group; (0, 0) is its top-left corner
    int index;   // from 0
    double width;
    double height;
    const nlohmann::json* params;
};

// Press when a touch begins on a row; Release then Tap when it ends without a drag;
// Cancelled when the touch turns into a drag (or is cancelled).
enum class RowPhase { Press, Release, Tap, Cancelled };
const char* toString(RowPhase phase);

struct RowTouchEvent {
    RowPhase phase;
    TableView* table;
    Group* row;
    int index;  // from 0
    const nlohmann::json* params;
};

// Rows come either one by one (insertRow, each with its options) or as a count from the
// page's own records (setRows: the table keeps only the heights, never the records). Either
// way only the rows in view plus a margin exist: onRowRender builds a row from its index as
// it scrolls in, and a row that leaves gives its group back to be used for the next one.
class TableView : public Container {
public:
    TableView(double width, double height);

    std::function<void(const RowRenderEvent&)> onRowRender;
    std::function<void(const RowTouchEvent&)> onRowTouch;

    // Appends a row; returns its index.
    int insertRow(RowOptions options = {});
    // Replaces every row with `count` rows of `rowHeight`, or one row per height, all with
    // the look and params of `style` (its height is not used).
    void setRows(int count, double rowHeight, RowOptions style = {});
    void setRows(std::vector<double> heights, RowOptions style = {});
    void deleteRow(int index);
    void deleteAllRows();
    // Builds the rows in view again (render callbacks run anew).
    void reloadData();

    int numRows() const { return static_cast<int>(tops_.size()) - 1; }
    double contentHeight() const { return tops_.back(); }
    // How far the content is scrolled up (0 = the first row at the top).
    double scrollOffset() const { return offset_; }
    double maxScrollOffset() const;
    void scrollToY(double offset, Millis time = 0);
    void scrollToIndex(int index, Millis time = 0);
    // Units above and below the view in which rows are built ahead of a scroll (default:
    // half the table's height).
    double margin() const { return margin_ ? *margin_ : height() / 2; }
    void setMargin(double units);
    // The group of a row that is built (in view or in the margin), else null.
    Group* rowGroup(int index) const;
    std::vector<int> builtRows() const;

    void setBackground(Color color);

private:
    void anchorChanged() override;
    void placeContent();
    void updateRows();
    void buildRow(int index);
    void dropRow(std::map<int, Group*>::iterator row);
    void dropAllRows();
    void resetRows();
    void ownEachRow();
    const RowOptions& optionsOf(int index) const;
    double heightOf(int index) const;
    int rowAt(double contentY) const;
    void setRowHighlight(int index, bool on);
    void emitRow(RowPhase phase, int index);
    bool handleTouch(const TouchEvent& e);

    Rectangle* background_ = nullptr;
    Group* content_ = nullptr;
    // Options of each row when rows were inserted one by one; empty for setRows rows,
    // which all share style_.
    std::vector<RowOptions> rows_;
    RowOptions style_;
    std::vector<double> tops_;  // tops_[i] = top of row i; tops_[n] = content height
    std::map<int, Group*> built_;
    std::vector<Group*> spare_;  // hidden row groups waiting to be used again
    std::optional<double> margin_;
    double offset_ = 0;
    double dragStartOffset_ = 0;
    bool dragging_ = false;
    int pressedRow_ = -1;
    TimerId scrollTimer_;
};

class ProgressBar : public BoxGroup {
public:
    ProgressBar(double width, double height);
    double progress() const { return progress_; }
    void setProgress(double progress);  // clamped to 0..1
    void setColors(Color track, Color fill);

private:
    void layout() override;
    RoundedRect* track_ = nullptr;
    RoundedRect* fill_ = nullptr;
    double progress_ = 0;
};

}  // namespace eng
