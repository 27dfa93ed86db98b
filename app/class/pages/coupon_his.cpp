// class.coupon_his, the page "coupon_his": the coupons the member has used or given away,
// each with the shop (or recipient) and the time, to show a shop as proof of a discount.
#include "class/pages/coupon_frame.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "lib/json_read.h"
#include "lib/kit/palette.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using namespace coupons;

void renderHistoryRow(const eng::RowRenderEvent& e, const nlohmann::json& entry) {
    const double width = e.width - 2 * kRowInset;
    // The coupon code and the shop share the first line half and half; the discount and
    // the time share the last, the time (a date and a clock time) getting the larger part.
    const double half = width / 2 - 4;
    const double left = width * kShortPart - 4, right = width * (1 - kShortPart) - 4;
    kit::addLine(*e.row, "รหัสคูปอง : " + shown(entry, "cpid"), kRowInset, kRowLineY[0], half, 1, 17,
                 eng::colors::black, true)
        ->setName("couponCode");
    kit::addLine(*e.row, "รหัสร้านค้า : " + shown(entry, "ServicePoint"), e.width - kRowInset, kRowLineY[0],
                 half, 1, 17, kit::kLinkBlue, true, eng::TextAlign::Right)
        ->setName("shopCode");
    kit::addLine(*e.row, "รายละเอียด : " + shown(entry, "coupon"), kRowInset, kRowLineY[1], width, 1, 17,
                 kit::kNoteGrey);
    kit::addLine(*e.row, "ส่วนลด : " + shown(entry, "price"), kRowInset, kRowLineY[2], left, 1, 16,
                 kit::kNoteGrey);
    kit::addLine(*e.row, "ใช้เมื่อ : " + jr::dateText(entry, "useddate").value_or(""), e.width - kRowInset,
                 kRowLineY[2], right, 1, 15, kit::kAlertRed, false, eng::TextAlign::Right);
    addRowRule(e);
}

class CouponHisPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        frame_ = openCouponFrame(x, top, "สามารถใช้ยืนยันส่วนลดกับร้านค้า");
        kit::addBarLink(*frame_.bar, context(), "เมนู", kit::BarSide::Left, "A_Coupon");
        api().HistoryCouponUsed(
            {{"memberid", myapp.MemberInfo.id}}, [this](const ApiReply& reply) { onHistory(reply); },
            guard());
        return std::move(frame_.group);
    }

private:
    void onHistory(const ApiReply& reply) {
        if (!reply || !reply->is_array()) {
            kit::addNote(*frame_.content, "คุณยังไม่มีประวัติการใช้คูปอง", frame_.listTop, frame_.listBottom);
            return;
        }
        kit::addRecordList(*frame_.content, "historyList", *reply, frame_.listTop, frame_.listBottom,
                           kRowHeight, renderHistoryRow);
    }

    CouponFrame frame_;
};

}  // namespace

std::unique_ptr<Page> newCouponHis(PageContext& context) { return std::make_unique<CouponHisPage>(context); }

}  // namespace velora::pages
