/*
 * Shows the coupons of one group as rows and takes the released one through a scan to the next
 * page. create() builds the frame and list_, then asks for List_Coupon with the group id found in
 * jvar; rows reach list_ through two callbacks, and onCoupons() can put a note in their place. A
 * release runs choose(), which first puts the coupon's values into jvar, then opens a scanner
 * whose result adds the code and changes the page. look_.rows decides both how rows are drawn and
 * which scanner opens.
 */
#include "class/pages/coupon_list.h"

#include "class/pages/coupon_frame.h"
#include "class/pages/coupon_records.h"
#include "lib/json_read.h"
#include "lib/kit/bars.h"
#include "lib/kit/note.h"
#include "lib/kit/palette.h"
#include "lib/kit/record_list.h"
#include "lib/kit/scanner.h"
#include "lib/kit/text.h"
#include "lib/list_records.h"
#include "member_app.h"

#include <optional>

namespace velora::coupons {

namespace {

void renderUseRow(const eng::RowRenderEvent& e, const CouponRecord& coupon) {
    const double width = e.width - 2 * kRowInset;
    kit::addLine(*e.row, "รหัสคูปอง : " + shownText(coupon.number), kRowInset, kRowLineY[0], width, 1, 19,
                 eng::colors::black, true)
        ->setName("couponNumber");
    kit::addLine(*e.row, "รายละเอียด : " + shownText(coupon.name), kRowInset, kRowLineY[1], width, 1, 17,
                 kit::kNoteGrey);
    addLinePair(*e.row, kRowLineY[2], kRowInset, e.width - kRowInset,
                {"ส่วนลด : " + shownText(coupon.price), 16, kit::kNoteGrey},
                {"วันหมดอายุ : " + shownText(coupon.expiry), 15, kit::kAlertRed});
    addRowRule(e);
}

void renderTransferRow(const eng::RowRenderEvent& e, const CouponRecord& coupon) {
    const double width = e.width - 2 * kRowInset;
    kit::addLine(*e.row, "คูปองกลุ่ม : " + shownText(coupon.name), kRowInset, kRowLineY[0], width, 1, 19,
                 eng::colors::black, true);
    kit::addLine(*e.row, "ราคา : " + shownText(coupon.price), kRowInset, kRowLineY[1], width, 1, 17,
                 kit::kNoteGrey);
    kit::addLine(*e.row, "คูปองหมายเลข : " + shownText(coupon.number), kRowInset, kRowLineY[2], width, 1, 17,
                 kit::kNoteGrey)
        ->setName("couponNumber");
    addRowRule(e);
}

class CouponListPage final : public Page {
public:
    CouponListPage(PageContext& context, CouponListLook look) : Page(context), look_(std::move(look)) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        if (look_.dismissKeyboard) app().clearKeyboardFocus();
        frame_ = openCouponFrame(context(), x, top, "เลือกคูปองเพื่อแสกน QR-code");
        kit::addBarLink(*frame_.bar, context(), "ย้อนกลับ", kit::BarSide::Left, look_.backPage);
        kit::addBarLink(*frame_.bar, context(), look_.rightLabel, kit::BarSide::Right, look_.rightPage);
        // list_ must exist before the request below, because both of that request's callbacks call
        // through it. It is an optional since its place is known only once the frame has been laid
        // out.
        list_.emplace(
            "couponList", frame_.listTop, frame_.listBottom, kRowHeight,
            look_.rows == CouponRows::Use ? renderUseRow : renderTransferRow,
            [this](const CouponRecord& coupon) { choose(coupon); }, guard());
        // The group id is read from jvar while the page is being created, so the page before must
        // have stored it by then.
        readRecords<CouponRecord>(
            api(), "List_Coupon", {{"memberid", myapp.MemberInfo.id}, {"couponid", jvar.*look_.groupId}},
            couponRecord,
            [this](std::optional<std::vector<CouponRecord>> coupons) { onCoupons(std::move(coupons)); },
            guard(),
            [this](std::vector<CouponRecord> first) { list_->show(*frame_.content, std::move(first)); });
        return std::move(frame_.group);
    }

private:
    void onCoupons(std::optional<std::vector<CouponRecord>> coupons) {
        if (!coupons) {
            // The other callback may already have put rows on show, so they go before the note
            // takes the same space between listTop and listBottom.
            list_->remove();
            kit::addNote(*frame_.content, "คุณยังไม่มีคูปอง", frame_.listTop, frame_.listBottom);
            return;
        }
        list_->show(*frame_.content, std::move(*coupons));
    }

    // The coupon is handed over before the scan, so its values stay in jvar even when the scan
    // ends in onError; the next release overwrites them.
    void choose(const CouponRecord& coupon) {
        handOverCoupon(coupon);
        MemberApp* app = &this->app();
        auto onCode = [this](const std::string& text) {
            jvar.get_qr = text;
            arranger().gotoPage(look_.nextPage);
        };
        // Captures the app pointer rather than the page, as the alert needs nothing else.
        auto onError = [app](const eng::ScanError&) { app->alert("ยกเลิก", "ยกเลิกโดยผู้ใช้", {"OK"}); };
        // A transfer's code is the recipient's member id; a use's is a shop code, sent as read.
        if (look_.rows == CouponRows::Transfer)
            kit::openMemberScanner(*app, runtime(), onCode, onError, guard());
        else
            kit::openScanner(runtime(), onCode, onError, guard());
    }

    CouponListLook look_;
    CouponFrame frame_;
    std::optional<kit::RecordList<CouponRecord>> list_;
};

}  // namespace

// The five values are overwritten together, so none from an earlier choice is left beside the new
// coupon's.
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
