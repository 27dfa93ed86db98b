// class.memory_card_cards, the page "memory_card_cards": the card templates to choose the
// pending card's picture from; the choice goes back to the form that asked.
#include "class/myapp.h"
#include "class/pages/memory_card_frame.h"
#include "class/pages/memory_card_rules.h"
#include "class/pages/pages.h"
#include "lib/jvar.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/text.h"

namespace velora::pages {

namespace {

using namespace cards;

// The "Back" label sits at 40, the middle of this height.
constexpr double kBackRowHeight = 80;

// Keeps no state of its own: the choice goes out through jvar.memory_card_cards_img, and
// jvar.arr_go_option says which form to return to.
class MemoryCardCardsPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        kit::addPageBackground(*group, top, eng::colors::white);
        auto* table = group->add<eng::TableView>(conW, conH - top);
        table->setName("templateList");
        table->setAnchor(0, 0);
        table->setPosition(0, top);
        // Rows 0 to count - 1 are the templates and row count is "Back": with five templates, rows
        // 0 to 4 are pictures and row 5 leads back. The render handler, the touch handler and the
        // heights must agree on this.
        const int count = static_cast<int>(kCardTemplates.size());
        // count is captured by value because the handler runs after create() has returned.
        table->onRowRender = [count](const eng::RowRenderEvent& e) {
            if (e.index < count) {
                auto* picture = e.row->add<eng::Image>(std::string("cards/") + kCardTemplates[e.index],
                                                       eng::BaseDir::Resource, conW, kRowHeight);
                picture->setName(std::string("template:") + kCardTemplates[e.index]);
                picture->setAnchor(0, 0);
                picture->setPosition(0, 0);
            } else {
                kit::addLabel(*e.row, "Back", conW / 2.0, 40, 18, eng::colors::black, false,
                              eng::TextAlign::Center);
            }
        };
        // Acts on release only, so one touch chooses once, and checks the guard before using the
        // page.
        table->onRowTouch = [this, count, guard = guard()](const eng::RowTouchEvent& e) {
            if (e.phase != eng::RowPhase::Release || !guard.alive()) return;
            if (e.index >= 0 && e.index < count) {
                choose(kCardTemplates[e.index]);
            } else if (e.index == count) {
                arranger().gotoPage("A_MemoryCard");
            }
        };
        // One height per template plus one for "Back". The rows are set last, when both handlers
        // are in place.
        std::vector<double> heights(kCardTemplates.size(), kRowHeight);
        heights.push_back(kBackRowHeight);
        table->setRows(std::move(heights));
        return group;
    }

private:
    // The choice is stored even if the target is not one of the three forms; the page then stays
    // where it is. An unset target equals none of the names, so it is dereferenced only when it
    // holds one.
    void choose(const char* file) {
        jvar.memory_card_cards_img = file;
        const auto& target = jvar.arr_go_option;
        if (target == "memory_card" || target == "memory_card_add" || target == "memory_card_edit_edit")
            arranger().gotoPage(*target);
    }
};

}  // namespace

std::unique_ptr<Page> newMemoryCardCards(PageContext& context) {
    return std::make_unique<MemoryCardCardsPage>(context);
}

}  // namespace velora::pages
