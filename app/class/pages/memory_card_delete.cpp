// class.memory_card_delete, the page "memory_card_delete": every saved card; the touched
// one is removed after a confirmation.
#include "class/myapp.h"
#include "class/pages/memory_card_frame.h"
#include "class/pages/pages.h"
#include "lib/code_bars.h"
#include "lib/kit/page_frame.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using namespace cards;

constexpr const char* kDeleteFailedTitle = "ลบการ์ดไม่สำเร็จ";
constexpr const char* kDeleteFailedMessage = "ลบการ์ดไม่ได้ กรุณาลองใหม่อีกครั้ง";

// The list is read from the database once, in create(). After a deletion the page is therefore
// opened anew rather than its rows changed.
class MemoryCardDeletePage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        kit::addPageBackground(*group, top, eng::colors::white);
        kit::addHeading(*group, top, "เลือกบัตรที่บันทึก เพื่อลบ");
        const double listTop = top + kit::kHeadingHeight;
        // A touch passes on only the card's id, so the question does not depend on the row or its
        // data still being there.
        addCardList(
            *group, codes::deviceGrid(*group, app().stage()), db().SHOW_DATA2(), listTop,
            listTop + conH - top - 95, [this](const MemoryCardRow& card) { confirm(card.id); }, guard(), 80,
            [this] { arranger().gotoPage("A_MemoryCard"); });
        addBackBar(*group, context());
        return group;
    }

private:
    void confirm(std::int64_t id) {
        // The answer may come after the page is gone: it needs only the app and the manager.
        MemberApp* app = &this->app();
        Arranger* arranger = &this->arranger();
        // Taken now, while the manager is known to exist, and asked again when the answer comes.
        const eng::Guard managerGuard = arranger->guard();
        app->alert("Confirm", "ยืนยันลบการ์ด", {"Delete", "No"}, [app, arranger, managerGuard, id](int button) {
            // Buttons count from 1 in the order listed, so 1 is "Delete"; any other answer leaves
            // the card alone. Changing the order of the labels means changing this number.
            if (button != 1) return;
            // The deletion does not depend on the manager; only the page change below does. On
            // failure the alert is shown and the page is not reloaded.
            if (!app->db().DEL_DATA2(id)) {
                app->alert(kDeleteFailedTitle, kDeleteFailedMessage, {"OK"});
                return;
            }
            if (managerGuard.alive()) arranger->gotoPage("memory_card_delete");
        });
    }
};

}  // namespace

std::unique_ptr<Page> newMemoryCardDelete(PageContext& context) {
    return std::make_unique<MemoryCardDeletePage>(context);
}

}  // namespace velora::pages
