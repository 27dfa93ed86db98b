#include "class/pages/memory_card_frame.h"

#include <algorithm>
#include <memory>

#include "class/myapp.h"
#include "class/pages/memory_card_rules.h"
#include "class/pages/stamp_frame.h"
#include "engine/code39.h"
#include "lib/kit/palette.h"

namespace velora::cards {

namespace {

using kit::addLabel;

// The strip's right half, where the number's bars go (a long number is drawn narrower so
// that it never runs into the texts on the left).
constexpr double kBarsCentre = conW / 2.0 + 50;
constexpr double kBarsMaxWidth = 150;
constexpr double kStripRight = 312;
constexpr double kTextWidth = 135;

}  // namespace

void drawCardRow(eng::Group& row, const MemoryCardRow& card) {
    auto* picture =
        row.add<eng::Image>(cardPicture(card.cardimage), eng::BaseDir::Resource, conW, kRowHeight);
    picture->setName("cardPicture");
    picture->setAnchor(0, 0);
    picture->setPosition(0, 0);

    auto* strip = row.add<eng::Rectangle>(305, 65);
    strip->setAnchor(0, 0);
    strip->setPosition(0, kRowHeight - 65);
    strip->setFill(eng::colors::white);

    const std::string number = card.barcode.value_or("");
    const struct {
        std::string text;
        double size, y;
    } lines[] = {
        {"ชื่อบัตร : " + card.card_name.value_or(""), 16, 140},
        {"ชื่อ : " + card.name.value_or(""), 14, 160},
        {"หมายเลขบัตร : " + number, 12, 180},
    };
    for (const auto& line : lines) {
        auto* text = kit::addLabel(row, line.text, 10, line.y, line.size, eng::colors::black, true);
        text->fitLines(kTextWidth, 1);
    }

    const double width = std::min(eng::code39::textWidth(number, 30), kBarsMaxWidth);
    addNumberBars(row, number, std::min(kBarsCentre, kStripRight - width / 2),
                  145 + eng::code39::barHeight(30) / 2, width, eng::code39::barHeight(30), 30)
        ->setName("cardBars");
}

eng::TableView* addCardList(eng::Group& page, std::vector<MemoryCardRow> cardRows, double top, double bottom,
                            std::function<void(const MemoryCardRow& card)> onCard, eng::Guard guard,
                            double trailingRow, std::function<void()> onTrailing) {
    auto* table = page.add<eng::TableView>(conW, bottom - top);
    table->setName("cardList");
    table->setAnchor(0, 0);
    table->setPosition(0, top);
    auto kept = std::make_shared<const std::vector<MemoryCardRow>>(std::move(cardRows));
    const auto count = static_cast<int>(kept->size());
    table->onRowRender = [kept](const eng::RowRenderEvent& e) {
        if (e.index >= 0 && e.index < static_cast<int>(kept->size()))
            drawCardRow(*e.row, (*kept)[static_cast<std::size_t>(e.index)]);
    };
    table->onRowTouch = [kept, onCard = std::move(onCard), onTrailing = std::move(onTrailing),
                         guard](const eng::RowTouchEvent& e) {
        if (e.phase != eng::RowPhase::Release || !guard.alive()) return;
        if (e.index >= 0 && e.index < static_cast<int>(kept->size())) {
            if (onCard) onCard((*kept)[static_cast<std::size_t>(e.index)]);
        } else if (e.index == static_cast<int>(kept->size()) && onTrailing) {
            onTrailing();
        }
    };
    std::vector<double> heights(static_cast<std::size_t>(count), kRowHeight);
    if (trailingRow > 0) heights.push_back(trailingRow);
    table->setRows(std::move(heights));
    return table;
}

void addBackBar(eng::Group& page, PageContext& context) {
    kit::addBottomBar(page, context, "A_MemoryCard", kit::kBackBarHeight, 80, 25);
}

eng::Text* addNumberBars(eng::Group& parent, const std::string& number, double cx, double cy, double width,
                         double height, double size) {
    const double natural = eng::code39::textWidth(number, size);
    if (natural > width) size = size * width / natural;
    size = std::min(size, height / 0.8);  // bars are 0.8 of the size high
    // The renderer keeps a module at least one pixel wide, so a very long number may still
    // come out wider than its box: the box clips it rather than let it run over the page.
    auto* box = parent.add<eng::Container>(width, height);
    box->setName("numberBox");
    box->setPosition(cx, cy);
    auto* bars = box->add<eng::Text>(number, myapp.FontBarcode, size);
    bars->setName("numberBars");
    bars->setColor(eng::colors::black);
    bars->setPosition(0, 0);
    return bars;
}

}  // namespace velora::cards
