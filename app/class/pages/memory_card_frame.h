// The pieces the memory-card pages share: the card row of the three card lists, the list
// itself (rows built as they scroll in), the heading strip, the back bar to the menu, the
// buttons, and the scanner call with its options.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "class/arranger.h"
#include "class/db.h"
#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/scanner.h"
#include "engine/widget.h"

namespace velora::cards {

inline constexpr double kRowHeight = 200;
inline constexpr double kHeadingHeight = 45;
inline constexpr double kBackBarHeight = 30;

// A row of a card list: the card's picture over the whole row, the white strip with the
// card name, holder and number, and the number once more in bars.
void drawCardRow(eng::Group& row, const MemoryCardRow& card);

// A list of card rows between top and bottom, followed by `trailingRow` units of empty row
// when that is not 0. `onCard` gets the released card, `onTrailing` the released empty
// row, while `guard`'s owner lives.
eng::TableView* addCardList(eng::Group& page, std::vector<MemoryCardRow> cardRows, double top, double bottom,
                            std::function<void(const MemoryCardRow& card)> onCard, eng::Guard guard,
                            double trailingRow = 0, std::function<void()> onTrailing = {});

// The dark red strip under the navigation bar with a bold white heading.
void addHeading(eng::Group& page, double top, const std::string& text);

// The back bar of the card pages: its "ย้อนกลับ" button goes to the memory-card menu.
void addBackBar(eng::Group& page, PageContext& context);

// A shape button; `onRelease` runs when a touch ends on it, `onPress` when one begins.
eng::Button* addCardButton(eng::Group& parent, const std::string& label, double cx, double cy, double width,
                           double height, eng::Color fill, eng::Color labelColor,
                           std::function<void()> onRelease, std::function<void()> onPress = {});

// Opens the scanner with `options`; a read code goes to `onText`, an error (a cancel
// included) to `onError`. Nothing runs once `guard`'s owner is gone.
void openCardScanner(eng::Runtime& runtime, eng::ScanOptions options,
                     std::function<void(const std::string& text)> onText,
                     std::function<void(const eng::ScanError& error)> onError, eng::Guard guard);

}  // namespace velora::cards
