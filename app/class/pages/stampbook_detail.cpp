// class.stampbook_detail, the page "stampbook_detail": the movements of the stamp type
// picked in the stamp book, each with its movement and balance badges.
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "class/pages/stamp_history_rows.h"
#include "lib/isempty.h"
#include "lib/lib_api.h"

#include <memory>
#include <vector>

namespace velora::pages {

namespace {

using namespace stamps;

class StampbookDetailPage final : public ListPage {
public:
    using ListPage::ListPage;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = openListFrame(x, top, "รายการแสตมป์");
        kit::addBottomBar(*group, context(), "stampbook", kBottomBarHeight, 80, 25);

        if (isempty(myapp.StampID)) {
            kit::addNote(*content_, "ข้อมูลผิดพลาด", top, conH);
            return group;
        }
        // The rows as shown are all the page keeps: each record becomes its row as it is
        // decoded, and no list of records is ever built.
        auto entries = std::make_shared<std::vector<HistoryEntry>>();
        api().apiCallEntries(
            "GetStamp", {{"memberid", myapp.MemberInfo.id}, {"stampid", myapp.StampID}},
            [entries](const nlohmann::json& record) { entries->push_back(historyEntry(record)); },
            [this, entries](const ApiReply& reply) { onHistory(reply, std::move(*entries)); }, guard());
        return group;
    }

private:
    void onHistory(const ApiReply& reply, std::vector<HistoryEntry> entries) {
        if (!reply || !reply->is_array()) return;  // no rows
        eng::Runtime* rt = &runtime();
        kit::addListOf<HistoryEntry>(*content_, "historyList", std::move(entries), top_ + kStripHeight,
                                     conH - kBottomBarHeight, kHistoryRowHeight,
                                     [rt](const eng::RowRenderEvent& e, const HistoryEntry& entry) {
                                         renderHistoryRow(e, entry, *rt);
                                     });
    }
};

}  // namespace

std::unique_ptr<Page> newStampbookDetail(PageContext& context) {
    return std::make_unique<StampbookDetailPage>(context);
}

}  // namespace velora::pages
