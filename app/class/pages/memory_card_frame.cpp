#include "class/pages/memory_card_frame.h"

#include <algorithm>
#include <memory>

#include "class/myapp.h"
#include "class/pages/memory_card_rules.h"
#include "class/pages/stamp_frame.h"
#include "lib/code_bars.h"
#include "lib/kit/palette.h"

namespace velora::cards {

namespace {

using stamps::addLabel;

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
        auto* text = addLabel(row, line.text, 10, line.y, line.size, eng::colors::black, true);
        text->fitLines(kTextWidth, 1);
    }

    const auto code = codes::addCode39(row, number, (kCodeLeft + kCodeRight) / 2, kCodeTop + kCodeAcross / 2,
                                       kCodeRight - kCodeLeft, kCodeAcross, kPlainSize);
    if (code.bars) code.bars->setName("cardBars");
    if (code.plain) {
        code.plain->setName("cardNumberText");
        code.plain->setY(kRowHeight - 65 / 2.0);
    }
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

void addHeading(eng::Group& page, double top, const std::string& text) {
    stamps::addHeaderStrip(page, top, kHeadingHeight, kit::kStoreRed, text, true)->setFontSize(20);
}

void addBackBar(eng::Group& page, PageContext& context) {
    stamps::addBottomBar(page, context, "A_MemoryCard", kBackBarHeight, 80, 25);
}

eng::Button* addCardButton(eng::Group& parent, const std::string& label, double cx, double cy, double width,
                           double height, eng::Color fill, eng::Color labelColor,
                           std::function<void()> onRelease, std::function<void()> onPress) {
    eng::ButtonStyle style;
    style.width = width;
    style.height = height;
    style.cornerRadius = 4;
    style.fill = fill;
    style.fillOver = fill.withAlpha(0.7);
    style.label = label;
    if (!myapp.mainFont.empty()) style.font = myapp.mainFont;
    style.fontSize = 18;
    style.labelColor = labelColor;
    style.labelColorOver = labelColor.withAlpha(0.6);
    auto* button = parent.add<eng::Button>(style);
    button->setName("button:" + label);
    button->setPosition(cx, cy);
    button->onRelease = [onRelease = std::move(onRelease)](const eng::TouchEvent&) {
        if (onRelease) onRelease();
    };
    if (onPress) button->onPress = [onPress = std::move(onPress)](const eng::TouchEvent&) { onPress(); };
    return button;
}

void openCardScanner(eng::Runtime& runtime, eng::ScanOptions options,
                     std::function<void(const std::string& text)> onText,
                     std::function<void(const eng::ScanError& error)> onError, eng::Guard guard) {
    if (!runtime.scanner) {
        if (onError) onError({"unavailable", "no scanner"});
        return;
    }
    runtime.scanner->open(
        std::move(options),
        [onText = std::move(onText), onError = std::move(onError), guard](const eng::ScanResult& result) {
            if (!guard.alive()) return;
            if (result.ok()) {
                if (onText) onText(*result.text);
            } else if (onError) {
                onError(result.error);
            }
        },
        guard);
}

}  // namespace velora::cards
