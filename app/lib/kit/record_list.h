// The record list of the pages: a table filling top..bottom with one row per record, drawn
// from its record as it scrolls in, the tapped record handed on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "class/myapp.h"
#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/widget.h"

namespace velora::kit {

namespace detail {

// The records a list draws from, held by its handlers; replaced when a list shown from a
// long reply's first rows gets all of them.
template <class Record>
using RecordSlot = std::shared_ptr<std::shared_ptr<const std::vector<Record>>>;

template <class Record>
eng::TableView* addListIn(eng::Group& parent, const std::string& name, RecordSlot<Record> slot, double top,
                          double bottom, double rowHeight,
                          std::function<void(const eng::RowRenderEvent&, const Record& record)> render,
                          std::function<void(const Record& record)> onRelease, eng::Guard guard) {
    auto* table = parent.add<eng::TableView>(conW, bottom - top);
    table->setName(name);
    table->setAnchor(0, 0);
    table->setPosition(0, top);
    table->onRowRender = [slot, render = std::move(render)](const eng::RowRenderEvent& e) {
        const auto& kept = **slot;
        if (e.index >= 0 && static_cast<std::size_t>(e.index) < kept.size())
            render(e, kept[static_cast<std::size_t>(e.index)]);
    };
    if (onRelease)
        table->onRowTouch = [slot, onRelease = std::move(onRelease), guard](const eng::RowTouchEvent& e) {
            if (e.phase != eng::RowPhase::Release || !guard.alive()) return;
            // The records are held while the tap is handed on: it may replace them.
            const auto kept = *slot;
            if (e.index >= 0 && static_cast<std::size_t>(e.index) < kept->size())
                onRelease((*kept)[static_cast<std::size_t>(e.index)]);
        };
    table->setRows(static_cast<int>((*slot)->size()), rowHeight);
    return table;
}

}  // namespace detail

// A list filling top..bottom with one row `rowHeight` high per record. The records stay
// with the list (the table keeps only their count) and `render` draws a row from its record
// as it scrolls in; `onRelease`, when given, gets the tapped record while `guard`'s owner
// lives.
template <class Record>
eng::TableView* addListOf(eng::Group& parent, const std::string& name, std::vector<Record> records,
                          double top, double bottom, double rowHeight,
                          std::function<void(const eng::RowRenderEvent&, const Record& record)> render,
                          std::function<void(const Record& record)> onRelease = {}, eng::Guard guard = {}) {
    auto slot = std::make_shared<std::shared_ptr<const std::vector<Record>>>(
        std::make_shared<const std::vector<Record>>(std::move(records)));
    return detail::addListIn<Record>(parent, name, std::move(slot), top, bottom, rowHeight, std::move(render),
                                     std::move(onRelease), std::move(guard));
}

// The list of a page that reads a long reply (lib/list_records.h): shown from the reply's
// first records as soon as they are read, then given all of them, so the member sees rows
// while the rest is still being read. The page keeps it; the table is its group's.
template <class Record>
class RecordList {
public:
    using Render = std::function<void(const eng::RowRenderEvent&, const Record& record)>;
    using Release = std::function<void(const Record& record)>;

    RecordList(std::string name, double top, double bottom, double rowHeight, Render render,
               Release onRelease = {}, eng::Guard guard = {})
        : name_(std::move(name)),
          top_(top),
          bottom_(bottom),
          rowHeight_(rowHeight),
          render_(std::move(render)),
          onRelease_(std::move(onRelease)),
          guard_(std::move(guard)) {}

    // Shows `records` in `parent`. The first call makes the list; a later one gives it
    // these records (those shown so far first among them): the rows in view stay as they
    // are, and so does the scroll.
    eng::TableView* show(eng::Group& parent, std::vector<Record> records) {
        if (!table_) {
            slot_ = std::make_shared<std::shared_ptr<const std::vector<Record>>>(
                std::make_shared<const std::vector<Record>>(std::move(records)));
            table_ = detail::addListIn<Record>(parent, name_, slot_, top_, bottom_, rowHeight_, render_,
                                               onRelease_, guard_);
            return table_;
        }
        const int before = table_->numRows();
        const int now = static_cast<int>(records.size());
        *slot_ = std::make_shared<const std::vector<Record>>(std::move(records));
        if (now >= before)
            table_->appendRows(now - before, rowHeight_);
        else
            table_->setRows(now, rowHeight_);
        return table_;
    }

    // Takes the list off the page (a reply that broke off after its first rows were shown).
    void remove() {
        if (table_) table_->removeSelf();
        table_ = nullptr;
        slot_.reset();
    }

    eng::TableView* table() const { return table_; }

private:
    std::string name_;
    double top_, bottom_, rowHeight_;
    Render render_;
    Release onRelease_;
    eng::Guard guard_;
    detail::RecordSlot<Record> slot_;
    eng::TableView* table_ = nullptr;
};

// The same for the records of a list reply (none when it is not a list).
eng::TableView* addRecordList(
    eng::Group& parent, const std::string& name, const nlohmann::json& records, double top, double bottom,
    double rowHeight, std::function<void(const eng::RowRenderEvent&, const nlohmann::json& record)> render,
    std::function<void(const nlohmann::json& record)> onRelease = {}, eng::Guard guard = {});

}  // namespace velora::kit
