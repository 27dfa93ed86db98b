/*
 * Lets the member move a group's coupons between an available and a selected list, then scans one
 * code for all the selected ones. create() opens the frame and requests List_Coupon; onCoupons()
 * loads the reply into picker_, and from then on draw() rebuilds the list and the buttons from
 * picker_ and view_. A row's release moves its coupon and draws again, while the two counter
 * buttons switch view_ through show(). scan() ends the choice by writing the code, the count and
 * the joined numbers to jvar before the page changes.
 */
#include "class/pages/coupon_picker_page.h"

#include "class/pages/coupon_frame.h"
#include "class/pages/coupon_picker.h"
#include "lib/json_read.h"
#include "lib/kit/bars.h"
#include "lib/kit/note.h"
#include "lib/kit/palette.h"
#include "lib/kit/record_list.h"
#include "lib/kit/scanner.h"
#include "lib/kit/text.h"
#include "member_app.h"

namespace velora::coupons {

namespace {

constexpr double kPickerBar = 150;

void renderPickerRow(const eng::RowRenderEvent& e, const nlohmann::json& coupon) {
    const double width = e.width - 2 * kRowInset;
    kit::addLine(*e.row, "หมายเลข : " + shown(coupon, "cpmemid"), kRowInset, kRowLineY[0], width, 1, 19,
                 eng::colors::black, true)
        ->setName("couponNumber");
    kit::addLine(*e.row, "คูปอง : " + shown(coupon, "cpname"), kRowInset, kRowLineY[1], width, 1, 17,
                 kit::kNoteGrey);
    // The expiry may be missing from the record; the label then stands alone, with nothing after
    // it.
    addLinePair(*e.row, kRowLineY[2], kRowInset, e.width - kRowInset,
                {"ราคา : " + shown(coupon, "price"), 16, kit::kNoteGrey},
                {"หมดอายุ : " + jr::dateText(coupon, "cpexpire").value_or(""), 15, kit::kNoteGrey});
    addRowRule(e);
}

class PickerPage final : public Page {
public:
    PickerPage(PageContext& context, PickerLook look) : Page(context), look_(std::move(look)) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        // Clears the code of any earlier scan, so get_qr stays empty until this page's own scan
        // succeeds.
        jvar.get_qr = "";
        frame_ = openCouponFrame(context(), x, top, "", kPickerBar, kit::kGold);
        // The handler uses the page's members, so it must check the guard before touching them.
        kit::addBarButton(*frame_.bar, "ย้อนกลับ", kit::BarSide::Left, [this, guard = guard()] {
            if (!guard.alive()) return;
            picker_.clearSelected();
            arranger().gotoPage(look_.backPage);
        });
        api().List_Coupon(
            {{"memberid", myapp.MemberInfo.id}, {"couponid", jvar.coupon_multi_id}},
            [this](const ApiReply& reply) { onCoupons(reply); }, guard());
        return std::move(frame_.group);
    }

private:
    using View = CouponPicker::View;

    void onCoupons(const ApiReply& reply) {
        // Without an array draw() is not called: the heading stays empty and the bar keeps only
        // its back button. An empty array passes this test and is drawn as an empty list with both
        // counters at 0.
        if (!reply || !reply->is_array()) {
            kit::addNote(*frame_.content, "คุณยังไม่มีคูปอง", frame_.listTop, frame_.listBottom);
            return;
        }
        picker_ = CouponPicker(std::vector<nlohmann::json>(reply->begin(), reply->end()));
        draw();
    }

    void show(View view, const std::string& heading) {
        // view_ has to change before draw(), which picks the list from it.
        view_ = view;
        frame_.heading->setText(heading);
        draw();
    }

    // Everything that shows the lists is built again after each change: a row's release
    // redraws from inside the table's own touch, whose objects go once that touch is done.
    void draw() {
        // Only the first draw finds the heading empty; later ones leave the text that show() has
        // set.
        if (frame_.heading->text().empty()) frame_.heading->setText("คูปองที่พร้อมใช้งาน");
        // Both pointers are null on the first draw. The back button was added to the bar itself,
        // not to drawnButtons_, so it survives each rebuild.
        if (drawnList_) drawnList_->removeSelf();
        if (drawnButtons_) drawnButtons_->removeSelf();
        drawnList_ = frame_.content->add<eng::Group>();
        drawnButtons_ = frame_.bar->add<eng::Group>();

        kit::addBarButton(
            *drawnButtons_, "Coupon - " + std::to_string(picker_.available().size()), kit::BarSide::Left,
            [this] { show(View::Coupon, "คูปองที่พร้อมใช้งาน"); }, 1);
        kit::addBarButton(
            *drawnButtons_, "Selected " + std::to_string(picker_.selected().size()), kit::BarSide::Right,
            [this] { show(View::Selected, look_.selectedHeading); }, 1);
        kit::addBarButton(*drawnButtons_, look_.scanLabel, kit::BarSide::Right, [this] { scan(); });

        // Rows carry indexes instead of copies of the coupons. With three available they are 0, 1
        // and 2; releasing row 1 moves the second coupon to the selected list, and the next draw
        // makes rows 0 and 1 for the two that remain.
        std::vector<std::size_t> rows(picker_.list(view_).size());
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i;
        kit::addListOf<std::size_t>(
            *drawnList_, view_ == View::Coupon ? "availableList" : "selectedList", std::move(rows),
            frame_.listTop, frame_.listBottom, kRowHeight,
            [this](const eng::RowRenderEvent& e, const std::size_t& index) {
                // The list is looked up afresh for each row, and may be shorter than when the rows
                // were made, since a move takes a coupon out before draw() replaces the table. The
                // bounds check covers a row rendered in between.
                const auto& list = picker_.list(view_);
                if (index < list.size()) renderPickerRow(e, list[index]);
            },
            [this](const std::size_t& index) {
                if (picker_.move(view_, index)) draw();
            },
            guard());
    }

    void scan() {
        if (picker_.selected().empty()) {
            app().alert("ยังไม่เลือกคูปอง ", "ใช้งานอย่างน้อย 1 รายการ ", {"OK"});
            return;
        }
        MemberApp* app = &this->app();
        auto onCode = [this](const std::string& text) {
            // Count and numbers are taken from the same selected list when the code arrives: two
            // chosen coupons give total_coupon 2 and two joined numbers. Each look must set
            // chosenNumbers, which is null by default.
            jvar.total_coupon = static_cast<int>(picker_.selected().size());
            jvar.get_qr = text;
            jvar.*look_.chosenNumbers = picker_.selectedNumbers();
            arranger().gotoPage(look_.nextPage);
        };
        auto onError = [app](const eng::ScanError&) { app->alert("ยกเลิก : ", "ยกเลิกโดยผู้ใช้", {"OK"}); };
        // A transfer's code is the recipient's member id; a use's is a shop code, sent as read.
        if (look_.scansMemberId)
            kit::openMemberScanner(*app, runtime(), onCode, onError, guard());
        else
            kit::openScanner(runtime(), onCode, onError, guard());
    }

    PickerLook look_;
    CouponFrame frame_;
    CouponPicker picker_;
    View view_ = View::Coupon;
    // The groups made by the latest draw(), kept only so that the next one can remove them; null
    // until coupons have come.
    eng::Group* drawnList_ = nullptr;
    eng::Group* drawnButtons_ = nullptr;
};

}  // namespace

std::unique_ptr<Page> newPicker(PageContext& context, PickerLook look) {
    return std::make_unique<PickerPage>(context, std::move(look));
}

}  // namespace velora::coupons
