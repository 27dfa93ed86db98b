// class.memory_card_edit_view, the page "memory_card_edit_view": every saved card to choose
// the one to edit; the choice becomes the pending card of the edit page.
#include "class/myapp.h"
#include "class/pages/memory_card_frame.h"
#include "class/pages/pages.h"
#include "lib/code_bars.h"
#include "lib/jvar.h"
#include "lib/kit/page_frame.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using namespace cards;

class MemoryCardEditViewPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        kit::addPageBackground(*group, top, eng::colors::white);
        // The back bar lies over the table's foot.
        addCardList(
            *group, codes::deviceGrid(*group, app().stage()), db().SHOW_DATA2(), top, conH,
            [this](const MemoryCardRow& card) { edit(card); }, guard());
        addBackBar(*group, context());
        return group;
    }

private:
    void edit(const MemoryCardRow& card) {
        jvar.memory_card_id = std::to_string(card.id);
        jvar.card_add_datetime_text = card.cdate;
        jvar.card_add_card_name_text = card.card_name;
        jvar.card_add_name_text = card.name;
        jvar.card_add_description_text = card.description;
        jvar.memory_card_cards_img = card.cardimage;
        jvar.memory_card_number = card.barcode;
        jvar.memory_card_format = card.barcode_format;
        // A number scanned for another card never reaches this one.
        jvar.qrscanner.reset();
        jvar.qrscanner_format.reset();
        arranger().gotoPage("memory_card_edit_edit");
    }
};

}  // namespace

std::unique_ptr<Page> newMemoryCardEditView(PageContext& context) {
    return std::make_unique<MemoryCardEditViewPage>(context);
}

}  // namespace velora::pages
