/*
 * Turns a history record into the texts of a row and later draws the row from those texts.
 * historyEntry does the reading, through historyRow; renderHistoryRow then takes the stored entry
 * and doesn't touch the JSON again, so a row can be drawn repeatedly. A row has the picture on the
 * left, the text lines in the middle and two badges on the right, placed by fixed offsets that
 * depend on one another.
 */
#include "class/pages/stamp_history_rows.h"

#include <algorithm>

#include "class/myapp.h"
#include "class/pages/stamp_frame.h"
#include "lib/json_read.h"
#include "lib/kit/palette.h"

namespace velora::stamps {

namespace {

void addBox(eng::Group& row, double cx, double cy, double w, double h, eng::Color fill,
            const std::string& name) {
    auto* box = row.add<eng::RoundedRect>(w, h, 4);
    box->setName(name);
    box->setFill(fill);
    box->setPosition(cx, cy);
}

// The four lines beside the picture, stacked from the top of the row down. The date, bill
// and document lines take one line each; the promotion name takes the lines left between
// them and ends in "…" when it needs more, so no line ever runs into another.
void addHistoryLines(eng::Group& g, const HistoryRow& row, double x, double width) {
    constexpr double kTop = 3, kBottom = kHistoryRowHeight - 3, kStep = 18;
    const std::string* texts[] = {&row.dateLine, &row.promotionLine, &row.billLine, &row.docLine};
    const char* names[] = {"dateLine", "promotionLine", "billLine", "docLine"};
    eng::Text* lines[4];
    for (int i = 0; i < 4; ++i) {
        lines[i] = g.add<eng::Text>(*texts[i], myapp.mainFont, 14);
        lines[i]->setName(names[i]);
        lines[i]->setColor(kit::kNoteGrey);
        lines[i]->setAnchor(0, 0);
    }
    const double room = kBottom - kTop;
    const double lineHeight = lines[0]->lineHeight();
    // The row leaves 80 - 3 - 3 = 74 units. With a line height of 14, three single lines take 42
    // and the name may have (74 - 42) / 14, cut to 2 lines; the lower bound of 1 keeps the name in
    // the row when the font is tall.
    const int promotionLines = std::max(1, static_cast<int>((room - 3 * lineHeight) / lineHeight));
    for (int i = 0; i < 4; ++i) lines[i]->fitLines(width, i == 1 ? promotionLines : 1);

    double total = 0;
    for (auto* line : lines) total += line->measured().height;
    // Short lines keep their even spacing; a longer name closes the gaps first.
    const double gap = std::clamp((room - total) / 3, 0.0, std::max(0.0, kStep - lineHeight));
    // With four lines of 14 the gap is capped at 18 - 14 = 4, and the 6 units still free are
    // split, so the first line starts at 3 + 3 = 6.
    double y = kTop + std::max(0.0, (room - total - 3 * gap) / 2);
    for (auto* line : lines) {
        line->setPosition(x, y);
        y += line->measured().height + gap;
    }
}

}  // namespace

HistoryEntry historyEntry(const nlohmann::json& record) {
    return {jr::asText(record, "StampID").value_or(""), historyRow(record)};
}

void renderHistoryRow(const eng::RowRenderEvent& e, const HistoryEntry& entry, eng::Runtime& runtime) {
    const HistoryRow& row = entry.row;
    eng::Group& g = *e.row;

    addStampPicture(g, runtime, entry.stampId, 32, kHistoryRowHeight / 2, 0.5, 0.33);

    const double badgeX = e.width - 45;
    switch (row.badge) {
        case Badge::Received:
            // The box is added before its text, so that the text is drawn over it.
            addBox(g, badgeX, 20, 70, 25, kit::kReceivedFill, "badge:received");
            kit::addLabel(g, row.received, badgeX, 20, 18, kit::kReceivedText, true, eng::TextAlign::Center);
            break;
        case Badge::Used:
            addBox(g, badgeX, 20, 70, 25, kit::kUsedFill, "badge:used");
            kit::addLabel(g, row.used, badgeX, 20, 18, kit::kAlertRed, true, eng::TextAlign::Center);
            break;
        case Badge::Both:
            addBox(g, badgeX, 20, 70, 25, kit::kBothFill, "badge:both");
            kit::addLabel(g, row.received, badgeX - 17, 20, 13, eng::colors::white, false,
                          eng::TextAlign::Center);
            kit::addLabel(g, row.used, badgeX + 17, 20, 13, eng::colors::white, false,
                          eng::TextAlign::Center);
            break;
    }
    addBox(g, badgeX, 55, 70, 30, kit::kBadgeGrey, "badge:remain");
    kit::addLabel(g, row.remain, badgeX, 55, 24, eng::colors::black, true, eng::TextAlign::Center);

    // In a row 320 wide the lines get 165 units and end at 230; the badges, 70 wide around 275,
    // begin at 240.
    addHistoryLines(g, row, 65, e.width - 65 - 90);
}

}  // namespace velora::stamps
