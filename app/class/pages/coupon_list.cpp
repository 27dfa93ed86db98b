#include "class/pages/coupon_list.h"

#include "class/pages/coupon_frame.h"
#include "class/pages/stamp_frame.h"
#include "lib/json_read.h"
#include "lib/kit/palette.h"
#include "member_app.h"

namespace velora::coupons {

namespace {

void renderUseRow(const eng::RowRenderEvent& e, const nlohmann::json& coupon) {
    const double width = e.width - 2 * kRowInset;
    kit::addLine(*e.row, "รหัสคูปอง : " + shown(coupon, "cpmemid"), kRowInset, kRowLineY[0], width, 1, 19,
                 eng::colors::black, true)
        ->setName("couponNumber");
    kit::addLine(*e.row, "รายละเอียด : " + shown(coupon, "cpname"), kRowInset, kRowLineY[1], width, 1, 17,
                 kit::kNoteGrey);
    // The discount and the expiry share the last line; the expiry (a date and a time) gets
    // the larger part.
    kit::addLine(*e.row, "ส่วนลด : " + shown(coupon, "price"), kRowInset, kRowLineY[2], width * kShortPart - 4,
                 1, 16, kit::kNoteGrey);
    kit::addLine(*e.row, "วันหมดอายุ : " + jr::dateText(coupon, "cpexpire").value_or(""), e.width - kRowInset,
                 kRowLineY[2], width * (1 - kShortPart) - 4, 1, 15, kit::kAlertRed, false,
                 eng::TextAlign::Right);
    addRowRule(e);
}

void renderTransferRow(const eng::RowRenderEvent& e, const nlohmann::json& coupon) {
    const double width = e.width - 2 * kRowInset;
    kit::addLine(*e.row, "คูปองกลุ่ม : " + shown(coupon, "cpname"), kRowInset, kRowLineY[0], width, 1, 19,
                 eng::colors::black, true);
    kit::addLine(*e.row, "ราคา : " + shown(coupon, "price"), kRowInset, kRowLineY[1], width, 1, 17,
                 kit::kNoteGrey);
    kit::addLine(*e.row, "คูปองหมายเลข : " + shown(coupon, "cpmemid"), kRowInset, kRowLineY[2], width, 1, 17,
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
        kit::addBarLink(*frame_.bar, context(), "ย้อนกลับ", kit::BarSide::Left, look_.backPage);
        kit::addBarLink(*frame_.bar, context(), look_.rightLabel, kit::BarSide::Right, look_.rightPage);
        api().List_Coupon(
            {{"memberid", myapp.MemberInfo.id}, {"couponid", jvar.*look_.groupId}},
            [this](const ApiReply& reply) { onCoupons(reply); }, guard());
        return std::move(frame_.group);
    }

private:
    void onCoupons(const ApiReply& reply) {
        if (!reply || !reply->is_array()) {
            kit::addNote(*frame_.content, "คุณยังไม่มีคูปอง", frame_.listTop, frame_.listBottom);
            return;
        }
        kit::addRecordList(
            *frame_.content, "couponList", *reply, frame_.listTop, frame_.listBottom, kRowHeight,
            look_.rows == CouponRows::Use ? renderUseRow : renderTransferRow,
            [this](const nlohmann::json& coupon) { choose(coupon); }, guard());
    }

    void choose(const nlohmann::json& coupon) {
        handOverCoupon(coupon);
        MemberApp* app = &this->app();
        kit::openScanner(
            runtime(),
            [this](const std::string& text) {
                jvar.get_qr = text;
                arranger().gotoPage(look_.nextPage);
            },
            [app](const eng::ScanError&) { app->alert("ยกเลิก", "ยกเลิกโดยผู้ใช้", {"OK"}); }, guard());
    }

    CouponListLook look_;
    CouponFrame frame_;
};

}  // namespace

void handOverCoupon(const nlohmann::json& coupon) {
    jvar.coupon_id = jr::asText(coupon, "cpmemid");
    jvar.cpname = jr::asText(coupon, "cpname");
    jvar.cpprice = jr::asText(coupon, "price");
    jvar.cpexp = jr::dateText(coupon, "cpexpire");
    jvar.cpstatus = jr::asText(coupon, "status");
}

std::unique_ptr<Page> newCouponList(PageContext& context, CouponListLook look) {
    return std::make_unique<CouponListPage>(context, std::move(look));
}

}  // namespace velora::coupons
