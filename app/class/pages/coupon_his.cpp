// class.coupon_his, the page "coupon_his": the coupons the member has used or given away,
// each with the shop (or recipient) and the time, to show a shop as proof of a discount.
#include "class/pages/coupon_frame.h"
#include "class/pages/coupon_records.h"
#include "class/pages/pages.h"
#include "lib/json_read.h"
#include "lib/kit/bars.h"
#include "lib/kit/note.h"
#include "lib/kit/palette.h"
#include "lib/kit/record_list.h"
#include "lib/kit/text.h"
#include "lib/list_records.h"
#include "member_app.h"

#include <optional>

namespace velora::pages {

namespace {

using namespace coupons;

void renderHistoryRow(const eng::RowRenderEvent& e, const CouponUseRecord& entry) {
    const double width = e.width - 2 * kRowInset;
    // The coupon code and the shop share the first line, the discount and the time of use
    // the last, each getting what it needs where they fit.
    addLinePair(*e.row, kRowLineY[0], kRowInset, e.width - kRowInset,
                {"รหัสคูปอง : " + shownText(entry.code), 17, eng::colors::black, true, "couponCode"},
                {"รหัสร้านค้า : " + shownText(entry.place), 17, kit::kLinkBlue, true, "shopCode"});
    kit::addLine(*e.row, "รายละเอียด : " + shownText(entry.name), kRowInset, kRowLineY[1], width, 1, 17,
                 kit::kNoteGrey);
    addLinePair(*e.row, kRowLineY[2], kRowInset, e.width - kRowInset,
                {"ส่วนลด : " + shownText(entry.price), 16, kit::kNoteGrey},
                {"ใช้เมื่อ : " + shownText(entry.usedAt), 15, kit::kAlertRed});
    addRowRule(e);
}

class CouponHisPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        frame_ = openCouponFrame(context(), x, top, "สามารถใช้ยืนยันส่วนลดกับร้านค้า");
        kit::addBarLink(*frame_.bar, context(), "เมนู", kit::BarSide::Left, "A_Coupon");
        list_.emplace("historyList", frame_.listTop, frame_.listBottom, kRowHeight, renderHistoryRow);
        readRecords<CouponUseRecord>(
            api(), "HistoryCouponUsed", {{"memberid", myapp.MemberInfo.id}}, couponUseRecord,
            [this](std::optional<std::vector<CouponUseRecord>> uses) { onHistory(std::move(uses)); }, guard(),
            [this](std::vector<CouponUseRecord> first) { list_->show(*frame_.content, std::move(first)); });
        return std::move(frame_.group);
    }

private:
    void onHistory(std::optional<std::vector<CouponUseRecord>> uses) {
        if (!uses) {
            list_->remove();
            kit::addNote(*frame_.content, "คุณยังไม่มีประวัติการใช้คูปอง", frame_.listTop, frame_.listBottom);
            return;
        }
        list_->show(*frame_.content, std::move(*uses));
    }

    CouponFrame frame_;
    std::optional<kit::RecordList<CouponUseRecord>> list_;
};

}  // namespace

std::unique_ptr<Page> newCouponHis(PageContext& context) { return std::make_unique<CouponHisPage>(context); }

}  // namespace velora::pages
