// class.coupon_his, the page "coupon_his": the coupons the member has used or given away,
// each with the shop (or recipient) and the time, to show a shop as proof of a discount.
#include "class/pages/coupon_frame.h"
#include "class/pages/coupon_records.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "lib/json_read.h"
#include "lib/kit/palette.h"
#include "lib/list_records.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using namespace coupons;

void renderHistoryRow(const eng::RowRenderEvent& e, const CouponUseRecord& entry) {
    const double width = e.width - 2 * kRowInset;
    // The coupon code and the shop share the first line half and half; the discount and
    // the time share the last, the time (a date and a clock time) getting the larger part.
    const double half = width / 2 - 4;
    const double left = width * kShortPart - 4, right = width * (1 - kShortPart) - 4;
    addLine(*e.row, "รหัสคูปอง : " + shownText(entry.code), kRowInset, kRowLineY[0], half, 1, 17,
            eng::colors::black, true)
        ->setName("couponCode");
    addLine(*e.row, "รหัสร้านค้า : " + shownText(entry.place), e.width - kRowInset, kRowLineY[0], half, 1, 17,
            kit::kLinkBlue, true, eng::TextAlign::Right)
        ->setName("shopCode");
    addLine(*e.row, "รายละเอียด : " + shownText(entry.name), kRowInset, kRowLineY[1], width, 1, 17,
            kit::kNoteGrey);
    addLine(*e.row, "ส่วนลด : " + shownText(entry.price), kRowInset, kRowLineY[2], left, 1, 16,
            kit::kNoteGrey);
    addLine(*e.row, "ใช้เมื่อ : " + shownText(entry.usedAt), e.width - kRowInset, kRowLineY[2], right, 1, 15,
            kit::kAlertRed, false, eng::TextAlign::Right);
    addRowRule(e);
}

class CouponHisPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        frame_ = openCouponFrame(x, top, "สามารถใช้ยืนยันส่วนลดกับร้านค้า");
        addBarLink(frame_, context(), "เมนู", BarSide::Left, "A_Coupon");
        readRecords<CouponUseRecord>(
            api(), "HistoryCouponUsed", {{"memberid", myapp.MemberInfo.id}}, couponUseRecord,
            [this](std::optional<std::vector<CouponUseRecord>> uses) { onHistory(std::move(uses)); },
            guard());
        return std::move(frame_.group);
    }

private:
    void onHistory(std::optional<std::vector<CouponUseRecord>> uses) {
        if (!uses) {
            addNote(frame_, "คุณยังไม่มีประวัติการใช้คูปอง");
            return;
        }
        stamps::addListOf<CouponUseRecord>(*frame_.content, "historyList", std::move(*uses), frame_.listTop,
                                           frame_.listBottom, kRowHeight, renderHistoryRow);
    }

    CouponFrame frame_;
};

}  // namespace

std::unique_ptr<Page> newCouponHis(PageContext& context) { return std::make_unique<CouponHisPage>(context); }

}  // namespace velora::pages
