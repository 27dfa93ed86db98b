// class.stampbook, the page "stampbook": the member's balance of each stamp type; a row
// opens that type's history.
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "lib/json_read.h"
#include "lib/kit/palette.h"
#include "lib/lib_api.h"

namespace velora::pages {

namespace {

using namespace stamps;

// Asks GetStampSum for the member's balances while the page is being built and fills the content
// group when the reply arrives. An array becomes the balance list, and anything else becomes a
// note with a button back to A_Stamp. A tapped record leaves its StampID in myapp before
// stampbook_detail opens, because that page reads the stamp type from there.
class StampbookPage final : public ListPage {
public:
    using ListPage::ListPage;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = openListFrame(x, top, "เลือกแสตมป์เพื่อดูรายละเอียด");
        kit::addBottomBar(*group, context(), "A_Stamp", kBottomBarHeight, 80, 25);
        api().GetStampSum(
            {{"memberid", myapp.MemberInfo.id}}, [this](const ApiReply& reply) { onBalances(reply); },
            guard());
        return group;
    }

private:
    // An empty array still counts as a list, so it goes to addStampBalanceList and not to
    // showEmpty.
    void onBalances(const ApiReply& reply) {
        // "fail" (no stamps, or no network), an undecodable reply or anything but a list.
        if (!reply || !reply->is_array()) {
            showEmpty();
            return;
        }
        addStampBalanceList(
            *content_, runtime(), *reply, top_ + kStripHeight, conH - kBottomBarHeight,
            [this](const nlohmann::json& record) {
                myapp.StampID = jr::asText(record, "StampID");
                arranger().gotoPage("stampbook_detail");
            },
            guard());
    }

    void showEmpty() {
        // Halfway between top_ and conH: with 60 and 480 this gives 270, so the label is placed at
        // 240 and the button at 295.
        const double middle = top_ + (conH - top_) / 2;
        kit::addLabel(*content_, "คุณยังไม่มีแสตมป์", conW / 2.0, middle - 30, 24, kit::kNoteGrey, true,
                      eng::TextAlign::Center);
        auto* back = kit::addButton(*content_, "ย้อนกลับ", conW / 2.0, middle + 25, 130, 40, kit::kStoreRed,
                                    [this, guard = guard()] {
                                        if (guard.alive()) arranger().gotoPage("A_Stamp");
                                    });
        back->setName("emptyBack");
    }
};

}  // namespace

std::unique_ptr<Page> newStampbook(PageContext& context) { return std::make_unique<StampbookPage>(context); }

}  // namespace velora::pages
