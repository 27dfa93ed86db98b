#include "class/pages/coupon_list.h"

#include "class/pages/coupon_frame.h"
#include "class/pages/coupon_records.h"
#include "class/pages/stamp_frame.h"
#include "lib/json_read.h"
#include "lib/kit/palette.h"
#include "lib/list_records.h"
#include "member_app.h"

namespace velora::coupons {

namespace {

void renderUseRow(const eng::RowRenderEvent& e, const CouponRecord& coupon) {
    const double width = e.width - 2 * kRowInset;
    addLine(*e.row, "รหัสคูปอง : " + shownText(coupon.number), kRowInset, kRowLineY[0], width, 1, 19,
            eng::colors::black, true)
        ->setName("couponNumber");
    addLine(*e.row, "รายละเอียด : " + shownText(coupon.name), kRowInset, kRowLineY[1], width, 1, 17,
            kit::kNoteGrey);
    // The discount and the expiry share the last line; the expiry (a date and a time) gets
    // the larger part.
    addLine(*e.row, "ส่วนลด : " + shownText(coupon.price), kRowInset, kRowLineY[2], width * kShortPart - 4, 1,
            16, kit::kNoteGrey);
    addLine(*e.row, "วันหมดอายุ : " + shownText(coupon.expiry), e.width - kRowInset, kRowLineY[2],
            width * (1 - kShortPart) - 4, 1, 15, kit::kAlertRed, false, eng::TextAlign::Right);
    addRowRule(e);
}

void renderTransferRow(const eng::RowRenderEvent& e, const CouponRecord& coupon) {
    const double width = e.width - 2 * kRowInset;
    addLine(*e.row, "คูปองกลุ่ม : " + shownText(coupon.name), kRowInset, kRowLineY[0], width, 1, 19,
            eng::colors::black, true);
    addLine(*e.row, "ราคา : " + shownText(coupon.price), kRowInset, kRowLineY[1], width, 1, 17,
            kit::kNoteGrey);
    addLine(*e.row, "คูปองหมายเลข : " + shownText(coupon.number), kRowInset, kRowLineY[2], width, 1, 17,
            kit::kNoteGrey)
        ->setName("couponNumber");
    addRowRule(e);
}

class CouponListPage final : public Page {
public:
    CouponListPage(PageContext& context, CouponListLook look) : Page(context), look_(std::move(look)) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        if (look_.dismissKeyboard) app().clearKeyboardFocus();
        frame_ = openCouponFrame(x, top, "เลือกคูปองเพื่อแสกน QR-code");
        addBarLink(frame_, context(), "ย้อนกลับ", BarSide::Left, look_.backPage);
        addBarLink(frame_, context(), look_.rightLabel, BarSide::Right, look_.rightPage);
        readRecords<CouponRecord>(
            api(), "List_Coupon", {{"memberid", myapp.MemberInfo.id}, {"couponid", jvar.*look_.groupId}},
            couponRecord,
            [this](std::optional<std::vector<CouponRecord>> coupons) { onCoupons(std::move(coupons)); },
            guard());
        return std::move(frame_.group);
    }

private:
    void onCoupons(std::optional<std::vector<CouponRecord>> coupons) {
        if (!coupons) {
            addNote(frame_, "คุณยังไม่มีคูปอง");
            return;
        }
        stamps::addListOf<CouponRecord>(
            *frame_.content, "couponList", std::move(*coupons), frame_.listTop, frame_.listBottom, kRowHeight,
            look_.rows == CouponRows::Use ? renderUseRow : renderTransferRow,
            [this](const CouponRecord& coupon) { choose(coupon); }, guard());
    }

    void choose(const CouponRecord& coupon) {
        handOverCoupon(coupon);
        MemberApp* app = &this->app();
        auto onCode = [this](const std::string& text) {
            jvar.get_qr = text;
            arranger().gotoPage(look_.nextPage);
        };
        auto onError = [app](const eng::ScanError&) { app->alert("ยกเลิก", "ยกเลิกโดยผู้ใช้", {"OK"}); };
        // A transfer's code is the recipient's member id; a use's is a shop code, sent as read.
        if (look_.rows == CouponRows::Transfer)
            stamps::openMemberScanner(*app, runtime(), onCode, onError, guard());
        else
            stamps::openScanner(runtime(), onCode, onError, guard());
    }

    CouponListLook look_;
    CouponFrame frame_;
};

}  // namespace

void handOverCoupon(const CouponRecord& coupon) {
    jvar.coupon_id = coupon.number;
    jvar.cpname = coupon.name;
    jvar.cpprice = coupon.price;
    jvar.cpexp = coupon.expiry;
    jvar.cpstatus = coupon.status;
}

std::unique_ptr<Page> newCouponList(PageContext& context, CouponListLook look) {
    return std::make_unique<CouponListPage>(context, std::move(look));
}

}  // namespace velora::coupons
