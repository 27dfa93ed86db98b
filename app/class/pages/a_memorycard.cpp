// class.a_memorycard, the page "A_MemoryCard": the memory-card menu. Four tiles lead to the
// card list, a new card, the edit list and the delete list.
#include "class/j_function.h"
#include "class/myapp.h"
#include "class/pages/memory_card_frame.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "lib/jvar.h"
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

        auto group = newPageGroup(x);
        addPageBackground(*group, top, eng::colors::white);
        auto* mark = group->add<eng::Image>("assets/bb3.png", eng::BaseDir::Resource, 200, 200);
        mark->setAlpha(0.2);
        mark->setPosition(conW / 2.0 + 60, top + (conH - top) / 2 + 90);

        struct Tile {
            const char* icon;
            std::string caption;
            const char* page;
        };
        const Tile tiles[] = {
            {"assets/J_memo_card.png", dict("list_memo_card"), "memory_card"},
            {"assets/J_memo_card_add.png", dict("add_memocard"), "memory_card_add"},
            {"assets/J_memo_card_edit.png", dict("edit_memo_card"), "memory_card_edit_view"},
            {"assets/J_memo_card_remove.png", dict("remove_card"), "memory_card_delete"},
        };
        for (int i = 0; i < 4; ++i) {
            const Tile& tile = tiles[i];
            const double cx = i % 2 == 0 ? conW * 0.28 : conW * 0.72;
            const double cy = top + 80 + (i / 2) * 130;
            const std::string page = tile.page;
            auto go = [this, guard = guard(), page](const eng::TouchEvent& e) {
                if (e.phase == eng::TouchPhase::Began && guard.alive()) {
                    if (page == "memory_card_add") startNewCard();
                    arranger().gotoPage(page);
                }
                return true;
            };
            auto* icon = group->add<eng::Image>(tile.icon, eng::BaseDir::Resource, 60, 60);
            icon->setName(std::string("tile:") + tile.page);
            icon->setPosition(cx, cy);
            icon->addTouchListener(go);
            auto* label = stamps::addLabel(*group, tile.caption, cx, cy + 48, 20, eng::colors::black, false,
                                           eng::TextAlign::Center);
            label->addTouchListener(go);
        }

        buttom_menu(context(), *group);
        return group;
    }
};

}  // namespace

std::unique_ptr<Page> newAMemoryCard(PageContext& context) {
    return std::make_unique<AMemoryCardPage>(context);
}

}  // namespace velora::pages
