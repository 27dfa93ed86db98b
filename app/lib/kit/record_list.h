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

// A list filling top..bottom with one row `rowHeight` high per record. The records stay
// with the list (the table keeps only their count) and `render` draws a row from its record
// as it scrolls in; `onRelease`, when given, gets the tapped record while `guard`'s owner
// lives.
template <class Record>
eng::TableView* addListOf(eng::Group& parent, const std::string& name, std::vector<Record> records,
                          double top, double bottom, double rowHeight,
                          std::function<void(const eng::RowRenderEvent&, const Record& record)> render,
                          std::function<void(const Record& record)> onRelease = {}, eng::Guard guard = {}) {
    auto* table = parent.add<eng::TableView>(conW, bottom - top);
    table->setName(name);
    table->setAnchor(0, 0);
    table->setPosition(0, top);
    auto kept = std::make_shared<const std::vector<Record>>(std::move(records));
    table->onRowRender = [kept, render = std::move(render)](const eng::RowRenderEvent& e) {
        if (e.index >= 0 && static_cast<std::size_t>(e.index) < kept->size())
            render(e, (*kept)[static_cast<std::size_t>(e.index)]);
    };
    if (onRelease)
        table->onRowTouch = [kept, onRelease = std::move(onRelease), guard](const eng::RowTouchEvent& e) {
            if (e.phase != eng::RowPhase::Release || !guard.alive()) return;
            if (e.index >= 0 && static_cast<std::size_t>(e.index) < kept->size())
                onRelease((*kept)[static_cast<std::size_t>(e.index)]);
        };
    table->setRows(static_cast<int>(kept->size()), rowHeight);
    return table;
}

// The same for the records of a list reply (none when it is not a list).
eng::TableView* addRecordList(
    eng::Group& parent, const std::string& name, const nlohmann::json& records, double top, double bottom,
    double rowHeight, std::function<void(const eng::RowRenderEvent&, const nlohmann::json& record)> render,
    std::function<void(const nlohmann::json& record)> onRelease = {}, eng::Guard guard = {});

}  // namespace velora::kit
