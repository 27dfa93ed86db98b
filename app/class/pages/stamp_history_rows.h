// The rows of the stamp history: what the page keeps of each history record (the row as it
// is shown) and how a row is drawn from it when the list scrolls it into view.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "class/pages/stamp_rules.h"
#include "engine/runtime.h"
#include "engine/widget.h"

namespace velora::stamps {

inline constexpr double kHistoryRowHeight = 80;

struct HistoryEntry {
    std::string stampId;
    HistoryRow row;
};
HistoryEntry historyEntry(const nlohmann::json& record);

// The stamp picture, the movement and balance badges and the four lines of one row.
void renderHistoryRow(const eng::RowRenderEvent& e, const HistoryEntry& entry, eng::Runtime& runtime);

}  // namespace velora::stamps
