// What the memory-card pages have of their own: the card row of the three card lists, the
// list itself (rows built as they scroll in) and the back bar to the menu.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "class/arranger.h"
#include "class/db.h"
#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/scanner.h"
#include "engine/symbol.h"
#include "engine/widget.h"
#include "lib/kit/bars.h"
#include "lib/kit/button.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/scanner.h"
#include "lib/kit/text.h"

namespace velora::cards {

inline constexpr double kRowHeight = 200;

// A row of a card list: the card's picture over the whole row, the white strip with the
// card name, holder and number, and the number once more in bars, laid out for where it
// paints on `grid` (the device's pixels, codes::deviceGrid).
void drawCardRow(eng::Group& row, const MemoryCardRow& card, const eng::PixelGrid& grid);

// A list of card rows between top and bottom, followed by `trailingRow` units of empty row
// when that is not 0. `onCard` gets the released card, `onTrailing` the released empty
// row, while `guard`'s owner lives. The rows are laid out for `grid`, the page's on the device.
eng::TableView* addCardList(eng::Group& page, const eng::PixelGrid& grid, std::vector<MemoryCardRow> cardRows,
                            double top, double bottom, std::function<void(const MemoryCardRow& card)> onCard,
                            eng::Guard guard, double trailingRow = 0, std::function<void()> onTrailing = {});

// A card list whose cards can change while it is shown (a search, another order): the rows
// draw and hand over what `shown` holds. After changing `shown`, refillCardList lays the
// rows out again from the top.
eng::TableView* addCardList(eng::Group& page, const eng::PixelGrid& grid,
                            std::shared_ptr<std::vector<MemoryCardRow>> shown, double top, double bottom,
                            std::function<void(const MemoryCardRow& card)> onCard, eng::Guard guard,
                            double trailingRow = 0, std::function<void()> onTrailing = {});
void refillCardList(eng::TableView& table, std::size_t cards, double trailingRow = 0);

// The back bar of the card pages: its "ย้อนกลับ" button goes to the memory-card menu.
void addBackBar(eng::Group& page, PageContext& context);

}  // namespace velora::cards
