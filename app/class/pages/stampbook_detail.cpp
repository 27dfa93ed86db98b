// class.stampbook_detail, the page "stampbook_detail": the movements of the stamp type
// picked in the stamp book, each with its movement and balance badges.
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "class/pages/stamp_history_rows.h"
#include "lib/isempty.h"
#include "lib/kit/record_list.h"
#include "lib/list_records.h"

#include <memory>
#include <optional>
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
            kit::addNote(*content_, "ข้อมูลผิดพลาด", top, conH, 0);
            return group;
        }
        eng::Runtime* rt = &runtime();
        list_.emplace("historyList", top_ + kStripHeight, conH - kBottomBarHeight, kHistoryRowHeight,
                      [rt](const eng::RowRenderEvent& e, const HistoryEntry& entry) {
                          renderHistoryRow(e, entry, *rt);
                      });
        // The rows as shown are all the page keeps: each record becomes its row as it is
        // decoded, and a long history shows its first rows while the rest is read.
        readRecords<HistoryEntry>(
            api(), "GetStamp", {{"memberid", myapp.MemberInfo.id}, {"stampid", myapp.StampID}}, historyEntry,
            [this](std::optional<std::vector<HistoryEntry>> entries) { onHistory(std::move(entries)); },
            guard(), [this](std::vector<HistoryEntry> first) { list_->show(*content_, std::move(first)); });
        return group;
    }

private:
    void onHistory(std::optional<std::vector<HistoryEntry>> entries) {
        if (!entries) {
            list_->remove();  // no rows
            return;
        }
        list_->show(*content_, std::move(*entries));
    }

    std::optional<kit::RecordList<HistoryEntry>> list_;
};

}  // namespace

std::unique_ptr<Page> newStampbookDetail(PageContext& context) {
    return std::make_unique<StampbookDetailPage>(context);
}

}  // namespace velora::pages
