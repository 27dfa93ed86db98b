// class.memory_card, the page "memory_card": every saved card, in the order they were
// added; a card opens the full-screen card view.
#include "class/myapp.h"
#include "class/pages/memory_card_frame.h"
#include "class/pages/pages.h"
#include "lib/jvar.h"
#include "lib/kit/page_frame.h"

namespace velora::pages {

namespace {

using namespace cards;

class MemoryCardPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(x);
        kit::addPageBackground(*group, top, eng::colors::white);
        kit::addHeading(*group, top, "แสดงสมุดการ์ดที่บันทึก");
        // The table stops above the back bar: content height less the bar's top less 95.
        const double listTop = top + kit::kHeadingHeight;
        addCardList(
            *group, db().SHOW_DATA2(), listTop, listTop + conH - top - 95,
            [this](const MemoryCardRow& card) { show(card); }, guard());
        addBackBar(*group, context());
        return group;
    }

private:
    void show(const MemoryCardRow& card) {
        jvar.memory_card_id = std::to_string(card.id);
        jvar.memory_card_pic = card.cardimage;
        jvar.memory_card_card_name = card.card_name;
        jvar.memory_card_name = card.name;
        jvar.memory_card_number = card.barcode;
        jvar.arr_go_option = "memory_card";
        arranger().gotoPage("memory_card_detail");
    }
};

}  // namespace

std::unique_ptr<Page> newMemoryCard(PageContext& context) {
    return std::make_unique<MemoryCardPage>(context);
}

}  // namespace velora::pages
