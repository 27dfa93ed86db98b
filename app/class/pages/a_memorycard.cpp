// class.a_memorycard, the page "A_MemoryCard": the memory-card menu. Four tiles lead to the
// card list, a new card, the edit list and the delete list.
#include "class/j_function.h"
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "lib/jvar.h"
#include "lib/kit/bars.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/scanner.h"
#include "lib/kit/tile_grid.h"
#include "lib/lib_language.h"

namespace velora::pages {

namespace {

// The typed texts of the pending card are unset once per run, before the menu is first
// built (the pending card outlives every page, but not the run).
struct ClearTypedOnce {
    ClearTypedOnce() {
        jvar.card_add_name_text.reset();
        jvar.card_add_card_name_text.reset();
        jvar.card_add_description_text.reset();
    }
};

// A new card starts empty, with today's date: the form the member opens from the menu is
// not the card saved or edited last. Only the visits to the template page and the card
// view keep the pending card.
void startNewCard() {
    jvar.qrscanner.reset();
    jvar.card_add_datetime_text.reset();
    jvar.card_add_card_name_text.reset();
    jvar.card_add_name_text.reset();
    jvar.card_add_description_text.reset();
    jvar.memory_card_cards_img.reset();
}

class AMemoryCardPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        static ClearTypedOnce cleared;
        (void)cleared;

        auto group = kit::newPageGroup(x);
        kit::addPageBackground(*group, top, eng::colors::white);
        auto* mark = group->add<eng::Image>("assets/bb3.png", eng::BaseDir::Resource, 200, 200);
        mark->setAlpha(0.2);
        mark->setPosition(conW / 2.0 + 60, top + (conH - top) / 2 + 90);

        kit::TileGrid grid = kit::kSmallTiles;
        grid.captionActs = true;  // a tap on the icon or on the label
        kit::addTileGrid(*group, top, grid,
                         {
                             {"assets/J_memo_card.png", dict("list_memo_card"), "tile:memory_card",
                              kit::linkTo(context(), "memory_card")},
                             {"assets/J_memo_card_add.png", dict("add_memocard"), "tile:memory_card_add",
                              [go = kit::linkTo(context(), "memory_card_add")] {
                                  startNewCard();
                                  go();
                              }},
                             {"assets/J_memo_card_edit.png", dict("edit_memo_card"),
                              "tile:memory_card_edit_view", kit::linkTo(context(), "memory_card_edit_view")},
                             {"assets/J_memo_card_remove.png", dict("remove_card"), "tile:memory_card_delete",
                              kit::linkTo(context(), "memory_card_delete")},
                         },
                         guard());

        buttom_menu(context(), *group);
        return group;
    }
};

}  // namespace

std::unique_ptr<Page> newAMemoryCard(PageContext& context) {
    return std::make_unique<AMemoryCardPage>(context);
}

}  // namespace velora::pages
