// The table view widget: rows of given heights, built as they scroll in and recycled as
// they leave, with row touch events (press / release / tap / cancelled) and drag scrolling.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/loop.h"

namespace eng {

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
    // Adds `count` rows of `rowHeight` after the last, with the look setRows was given (or
    // the default one); the rows built stay as they are, and the scroll where it is.
    void appendRows(int count, double rowHeight);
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

}  // namespace eng
