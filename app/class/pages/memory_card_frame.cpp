#include "class/pages/memory_card_frame.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "class/myapp.h"
#include "class/pages/memory_card_rules.h"
#include "lib/code_bars.h"
#include "lib/kit/bars.h"
#include "lib/kit/palette.h"
#include "lib/kit/text.h"

namespace velora::cards {

namespace {

using kit::addLabel;

// The strip's right half, where the number goes in bars (or, when bars cannot carry it,
// as plain type), clear of the texts on the left.
constexpr double kTextWidth = 135;
// Up to the strip's right edge (the bars' quiet zone is white of its own): wide enough for a
// sixteen-digit card number in bars.
constexpr double kCodeLeft = 10 + kTextWidth + 3;
constexpr double kCodeRight = 305;
constexpr double kCodeTop = 145;
constexpr double kCodeAcross = 24;
constexpr double kPlainSize = 18;

}  // namespace

void drawCardRow(eng::Group& row, const MemoryCardRow& card, const eng::PixelGrid& grid) {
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
        // A little below the places once given (140, 160, 180), so that the marks above
        // the first line stay on the strip.
        {"ชื่อบัตร : " + card.card_name.value_or(""), 16, 145},
        {"ชื่อ : " + card.name.value_or(""), 14, 164},
        {"หมายเลขบัตร : " + number, 12, 182},
    };
    std::vector<eng::Text*> texts;
    for (const auto& line : lines)
        texts.push_back(kit::addLabel(row, line.text, 10, line.y, line.size, eng::colors::black, true));

    // The number line above says the digits; the row's code has none under it.
    auto code = codes::addCardNumber(row, card.barcode_format.value_or(""), number,
                                     (kCodeLeft + kCodeRight) / 2, kCodeTop + kCodeAcross / 2,
                                     kCodeRight - kCodeLeft, kCodeAcross, kPlainSize, 0, grid);
    if (code.code) code.code->setName("cardBars");
    if (code.plain) {
        code.plain->setName("cardNumberText");
        code.plain->setY(kRowHeight - 65 / 2.0);
        code.painted = codes::boxInParent(*code.plain);
    }
    // The texts run up to where the number is painted (no nearer than the strip's left half).
    for (auto* text : texts)
        text->fitLines(std::max(kTextWidth, codes::lineEndBeside(code, *text, kCodeRight - 5, 3) - 10), 1);
}

eng::TableView* addCardList(eng::Group& page, const eng::PixelGrid& grid, std::vector<MemoryCardRow> cardRows,
                            double top, double bottom, std::function<void(const MemoryCardRow& card)> onCard,
                            eng::Guard guard, double trailingRow, std::function<void()> onTrailing) {
    return addCardList(page, grid, std::make_shared<std::vector<MemoryCardRow>>(std::move(cardRows)), top,
                       bottom, std::move(onCard), std::move(guard), trailingRow, std::move(onTrailing));
}

eng::TableView* addCardList(eng::Group& page, const eng::PixelGrid& grid,
                            std::shared_ptr<std::vector<MemoryCardRow>> shown, double top, double bottom,
                            std::function<void(const MemoryCardRow& card)> onCard, eng::Guard guard,
                            double trailingRow, std::function<void()> onTrailing) {
    auto* table = page.add<eng::TableView>(conW, bottom - top);
    table->setName("cardList");
    table->setAnchor(0, 0);
    table->setPosition(0, top);
    table->onRowRender = [shown, grid](const eng::RowRenderEvent& e) {
        if (e.index >= 0 && e.index < static_cast<int>(shown->size()))
            drawCardRow(*e.row, (*shown)[static_cast<std::size_t>(e.index)], grid);
    };
    table->onRowTouch = [shown, onCard = std::move(onCard), onTrailing = std::move(onTrailing),
                         guard](const eng::RowTouchEvent& e) {
        if (e.phase != eng::RowPhase::Release || !guard.alive()) return;
        if (e.index >= 0 && e.index < static_cast<int>(shown->size())) {
            // A copy: the handler may change what the list shows.
            const MemoryCardRow card = (*shown)[static_cast<std::size_t>(e.index)];
            if (onCard) onCard(card);
        } else if (e.index == static_cast<int>(shown->size()) && onTrailing) {
            onTrailing();
        }
    };
    refillCardList(*table, shown->size(), trailingRow);
    return table;
}

void refillCardList(eng::TableView& table, std::size_t cards, double trailingRow) {
    std::vector<double> heights(cards, kRowHeight);
    if (trailingRow > 0) heights.push_back(trailingRow);
    table.setRows(std::move(heights));
}

void addBackBar(eng::Group& page, PageContext& context) {
    kit::addBottomBar(page, context, "A_MemoryCard", kit::kBackBarHeight, 80, 25);
}

}  // namespace velora::cards
