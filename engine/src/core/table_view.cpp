/*
 * Shows a scrolling column of rows while keeping groups only for those in or near the view. The
 * array tops_ holds the running sum of heights, one entry more than there are rows, and answers
 * both where a row lies and which row lies at a point. Scrolling, resizing and edits change
 * offset_ or tops_ and then call updateRows, which takes back groups that left the range and
 * builds those that entered it. Touches press, drag and tap rows through handleTouch, whose
 * handlers may change the rows or destroy the table.
 */
#include "engine/table_view.h"

#include <algorithm>
#include <cmath>

#include "engine/stage.h"

namespace eng {

const char* toString(RowPhase phase) {
    switch (phase) {
        case RowPhase::Press:
            return "press";
        case RowPhase::Release:
            return "release";
        case RowPhase::Tap:
            return "tap";
        case RowPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

TableView::TableView(double width, double height) : Container(width, height) {
    background_ = add<Rectangle>(width, height);
    background_->setFill(colors::white);
    content_ = add<Group>();
    // The leading 0 is the top of the first row and keeps tops_.back() valid with no rows.
    tops_ = {0};
    addTouchListener([this](const TouchEvent& e) { return handleTouch(e); });
    placeContent();
}

void TableView::anchorChanged() { placeContent(); }

void TableView::setBackground(Color color) { background_->setFill(color); }

void TableView::setMargin(double units) {
    margin_ = std::max(0.0, units);
    updateRows();
}

void TableView::placeContent() {
    const Rect box = clipRect();
    background_->setSize(box.width, box.height);
    background_->setPosition(box.centerX(), box.centerY());
    // Content moves against the offset: scrolled by 100, it sits 100 above the top of the box.
    content_->setPosition(box.x, box.y - offset_);
    updateRows();
}

double TableView::maxScrollOffset() const { return std::max(0.0, contentHeight() - height()); }

// While rows_ is empty, all rows share style_. The index must be valid, and the reference lasts
// only until the row options are changed.
const RowOptions& TableView::optionsOf(int index) const {
    return rows_.empty() ? style_ : rows_[static_cast<std::size_t>(index)];
}

double TableView::heightOf(int index) const {
    return tops_[static_cast<std::size_t>(index) + 1] - tops_[static_cast<std::size_t>(index)];
}

int TableView::rowAt(double contentY) const {
    if (numRows() == 0 || contentY < 0 || contentY >= contentHeight()) return -1;
    // The first top beyond the point belongs to the next row, so a point on a border counts for
    // the lower row. With tops 0, 40, 90, the point 40 finds 90 at position 2 and gives row 1.
    // Rows of zero height are passed over.
    auto it = std::upper_bound(tops_.begin(), tops_.end(), contentY);
    return static_cast<int>(it - tops_.begin()) - 1;
}

void TableView::ownEachRow() {
    // Rows given as a count take options of their own once one is inserted or deleted.
    if (!rows_.empty() || numRows() == 0) return;
    rows_.assign(static_cast<std::size_t>(numRows()), style_);
    // Heights are copied from tops_, as style_ may hold another value and deleteRow rebuilds tops_
    // from these.
    for (int i = 0; i < numRows(); ++i) rows_[static_cast<std::size_t>(i)].height = heightOf(i);
}

int TableView::insertRow(RowOptions options) {
    // This must come before tops_ grows, or the new row would be counted among the old ones and
    // get options twice.
    ownEachRow();
    tops_.push_back(tops_.back() + std::max(0.0, options.height));
    rows_.push_back(std::move(options));
    updateRows();
    return numRows() - 1;
}

void TableView::setRows(int count, double rowHeight, RowOptions style) {
    std::vector<double> heights(static_cast<std::size_t>(std::max(0, count)), rowHeight);
    setRows(std::move(heights), std::move(style));
}

void TableView::setRows(std::vector<double> heights, RowOptions style) {
    resetRows();
    // The style is set after the reset, which clears it.
    style_ = std::move(style);
    tops_.reserve(heights.size() + 1);
    for (double h : heights) tops_.push_back(tops_.back() + std::max(0.0, h));
    placeContent();
}

void TableView::appendRows(int count, double rowHeight) {
    if (count <= 0) return;
    const double height = std::max(0.0, rowHeight);
    tops_.reserve(tops_.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!rows_.empty()) {
            rows_.push_back(style_);
            // Once rows have their own options, the height must be stored there too, or a later
            // deleteRow would lose it.
            rows_.back().height = height;
        }
        tops_.push_back(tops_.back() + height);
    }
    updateRows();
}

// Sets the offset to 0 but leaves content_ where it was, so callers must follow with placeContent.
void TableView::resetRows() {
    dropAllRows();
    rows_.clear();
    style_ = {};
    tops_.assign(1, 0);
    tops_.shrink_to_fit();
    pressedRow_ = -1;
    offset_ = 0;
}

void TableView::deleteRow(int index) {
    if (index < 0 || index >= numRows()) return;
    ownEachRow();
    // Indexes after the deleted row move down by one: rebuild what is in view.
    dropAllRows();
    pressedRow_ = -1;
    rows_.erase(rows_.begin() + index);
    tops_.assign(1, 0);
    for (const auto& r : rows_) tops_.push_back(tops_.back() + std::max(0.0, r.height));
    // The content got shorter: ten rows of 50 in a view of 300 scroll to 200 at most, nine only to
    // 150.
    offset_ = std::clamp(offset_, 0.0, maxScrollOffset());
    content_->setY(clipRect().y - offset_);
    updateRows();
}

void TableView::deleteAllRows() {
    resetRows();
    placeContent();
}

// Heights, options and offset stay; the rows in range are built anew, so onRowRender runs for them
// again.
void TableView::reloadData() {
    dropAllRows();
    updateRows();
}

void TableView::dropAllRows() {
    while (!built_.empty()) dropRow(built_.begin());
}

// Invalidates the iterator, so a caller that walks built_ must take the next one beforehand.
void TableView::dropRow(std::map<int, Group*>::iterator it) {
    Group* row = it->second;
    if (it->first == pressedRow_) pressedRow_ = -1;
    built_.erase(it);
    // The row's own content goes; its group, background and line wait for the next row.
    while (row->numChildren() > 2) row->remove(row->child(row->numChildren() - 1));
    row->setVisible(false);
    // Parked where the view is, so that it never widens the content's box.
    row->setY(offset_);
    spare_.push_back(row);
}

void TableView::updateRows() {
    if (!content_) return;
    // Rows overlapping this range are wanted; one that only touches an edge is not. With offset
    // 100, height 300 and margin 50 it is 50 to 450, which for rows 40 high means rows 1 to 11.
    const double top = offset_ - margin(), bottom = offset_ + height() + margin();
    // Rows that left the view and its margin give their groups back.
    for (auto it = built_.begin(); it != built_.end();) {
        const int i = it->first;
        auto next = std::next(it);
        if (i >= numRows() || tops_[static_cast<std::size_t>(i) + 1] <= top ||
            tops_[static_cast<std::size_t>(i)] >= bottom)
            dropRow(it);
        it = next;
    }
    if (numRows() > 0) {
        const int first = std::max(0, rowAt(std::max(0.0, top)));
        for (int i = first; i < numRows() && tops_[static_cast<std::size_t>(i)] < bottom; ++i)
            if (!built_.count(i) && heightOf(i) > 0) buildRow(i);
    }
    // Spare groups beyond what the view would need again are let go.
    const std::size_t keep = built_.size() + 2;
    while (spare_.size() > keep) {
        spare_.back()->removeSelf();
        spare_.pop_back();
    }
}

// Expects a valid index that has no group yet. A spare group still has its background as child 0
// and its line as child 1, with their anchors, so only size, place and colours are set again.
void TableView::buildRow(int index) {
    const RowOptions& options = optionsOf(index);
    const double w = width(), h = heightOf(index);
    Group* row = nullptr;
    Rectangle* bg = nullptr;
    Rectangle* line = nullptr;
    if (!spare_.empty()) {
        row = spare_.back();
        spare_.pop_back();
        bg = static_cast<Rectangle*>(row->child(0));
        line = static_cast<Rectangle*>(row->child(1));
        bg->setSize(w, h);
        line->setSize(w, 1);
        row->setVisible(true);
    } else {
        row = content_->add<Group>();
        bg = row->add<Rectangle>(w, h);
        bg->setAnchor(0, 0);
        line = row->add<Rectangle>(w, 1);
        line->setAnchor(0, 1);
    }
    row->setName("row:" + std::to_string(index));
    row->setPosition(0, tops_[static_cast<std::size_t>(index)]);
    bg->setFill(options.rowColor);
    // Anchored at its bottom, the line lies inside the row: from 39 to 40 in a row 40 high.
    line->setPosition(0, h);
    line->setFill(options.lineColor);
    // Registered before the callback, so rowGroup already finds the row while it is being
    // rendered.
    built_[index] = row;
    if (onRowRender) {
        auto render = onRowRender;  // the callback may replace the handlers
        render({this, row, index, w, h, &options.params});
    }
}

Group* TableView::rowGroup(int index) const {
    auto found = built_.find(index);
    return found == built_.end() ? nullptr : found->second;
}

std::vector<int> TableView::builtRows() const {
    std::vector<int> out;
    for (const auto& [i, row] : built_) out.push_back(i);
    return out;
}

void TableView::scrollToY(double offset, Millis time) {
    offset = std::clamp(offset, 0.0, maxScrollOffset());
    Stage* s = stage();
    Loop* loop = s ? s->loop() : nullptr;
    // An earlier animation would go on writing offset_ and fight the new target.
    if (loop) loop->cancel(scrollTimer_);
    if (time <= 0 || !loop) {
        offset_ = offset;
        content_->setY(clipRect().y - offset_);
        updateRows();
        return;
    }
    const double from = offset_;
    const int steps = std::max(1, static_cast<int>(std::ceil(static_cast<double>(time) / kFrameMillis)));
    scrollTimer_ = loop->every(
        static_cast<Millis>(std::max(1.0, std::floor(kFrameMillis))), steps,
        [this, from, offset, steps](int i) {
            const double p = static_cast<double>(i) / steps;
            // Eases out, fast at first and slow at the end: halfway through, 1 - 0.5 * 0.5 = 0.75
            // of the way is done, so a scroll from 0 to 200 stands at 150.
            offset_ = from + (offset - from) * (1 - (1 - p) * (1 - p));
            content_->setY(clipRect().y - offset_);
            updateRows();
        },
        guard());
}

// Rows near the end may stop short of the top, because scrollToY clamps the offset.
void TableView::scrollToIndex(int index, Millis time) {
    if (index < 0 || index >= numRows()) return;
    scrollToY(tops_[static_cast<std::size_t>(index)], time);
}

// Does nothing for a row without a group; buildRow gives it the normal colour when it comes into
// view.
void TableView::setRowHighlight(int index, bool on) {
    Group* row = rowGroup(index);
    if (!row || index >= numRows()) return;
    const RowOptions& options = optionsOf(index);
    static_cast<Rectangle*>(row->child(0))->setFill(on ? options.rowColorOver : options.rowColor);
}

void TableView::emitRow(RowPhase phase, int index) {
    if (!onRowTouch || index < 0 || index >= numRows()) return;
    auto handler = onRowTouch;  // the handler may delete rows or the table
    // The group passed on is null if the row has none at the moment.
    handler({phase, this, rowGroup(index), index, &optionsOf(index).params});
}

bool TableView::handleTouch(const TouchEvent& e) {
    const Guard alive = guard();
    const Matrix m = canvasTransform();
    if (!m.invertible()) return false;
    const Point local = m.inverted().apply({e.x, e.y});
    // Turns a point in the view into one in the content: 20 below the top edge at offset 100 is
    // 120.
    const double contentY = local.y - clipRect().y + offset_;
    switch (e.phase) {
        case TouchPhase::Began: {
            // Focus keeps the later moves of this finger coming even when it leaves the table.
            if (Stage* s = stage()) s->setFocus(this, e.id);
            if (Loop* loop = stage() ? stage()->loop() : nullptr) loop->cancel(scrollTimer_);
            dragging_ = false;
            dragStartOffset_ = offset_;
            const int index = rowAt(contentY);
            pressedRow_ = -1;
            // Category rows cannot be pressed, but a drag may still start on them.
            if (index >= 0 && !optionsOf(index).isCategory) {
                pressedRow_ = index;
                setRowHighlight(index, true);
                emitRow(RowPhase::Press, index);
            }
            break;
        }
        case TouchPhase::Moved: {
            const double dy = e.y - e.yStart;
            if (!dragging_ && std::abs(dy) > kTapSlop) {
                dragging_ = true;
                if (pressedRow_ >= 0) {
                    const int index = pressedRow_;
                    pressedRow_ = -1;
                    setRowHighlight(index, false);
                    emitRow(RowPhase::Cancelled, index);
                    // The handler may have destroyed the table, so no member may be touched after
                    // this point.
                    if (!alive.alive()) return true;
                }
            }
            if (dragging_) {
                // The drag moves in canvas units; undo the table's own vertical scale.
                const double scale = std::hypot(m.c, m.d);
                // Measured from the start of the drag, so rounding does not add up over the moves.
                // From offset 100, a finger 30 up at scale 2 gives 115.
                scrollToY(dragStartOffset_ - dy / (scale > 0 ? scale : 1));
            }
            break;
        }
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            const int index = pressedRow_;
            pressedRow_ = -1;
            if (index < 0) break;
            setRowHighlight(index, false);
            if (e.phase == TouchPhase::Cancelled || dragging_) {
                emitRow(RowPhase::Cancelled, index);
                break;
            }
            emitRow(RowPhase::Release, index);
            // The release handler may have deleted the table or rows, so both are checked before
            // the tap is sent.
            if (alive.alive() && index < numRows()) emitRow(RowPhase::Tap, index);
            break;
        }
    }
    return true;
}

}  // namespace eng
