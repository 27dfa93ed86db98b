#include "class/pages/coupon_confirm_many.h"

#include "lib/kit/palette.h"
#include "member_app.h"

namespace velora::coupons {

namespace {

constexpr double kCountRadius = 35;

class ConfirmManyPage final : public Page {
public:
    ConfirmManyPage(PageContext& context, ConfirmManyLook look) : Page(context), look_(std::move(look)) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        CouponFrame frame = openCouponFrame(x, top, look_.heading);
        addBarLink(frame, context(), "ย้อนกลับ", BarSide::Left, look_.backPage);
        const std::string code = jvar.get_qr.value_or("");
        if (code.empty()) {
            addNote(frame, "ข้อมูลผิดพลาด");
            return std::move(frame.group);
        }
        eng::Group& page = *frame.content;
        const double y = frame.listTop;
        addLine(page, look_.codeLabel + code, conW / 2.0, y + 50, conW - 30, 2, 22, eng::colors::black, true,
                eng::TextAlign::Center)
            ->setName("code");
        addLine(page, "จำนวนคูปองที่ใช้", conW / 2.0, y + 110, conW - 30, 1, 20, kit::kNoteGrey, false,
                eng::TextAlign::Center);
        auto* circle = page.add<eng::Circle>(kCountRadius);
        circle->setFill(kit::kStoreRed);
        circle->setPosition(conW / 2.0, y + 175);
        auto* count =
            addLine(page, jvar.total_coupon ? std::to_string(*jvar.total_coupon) : "", conW / 2.0, y + 175,
                    2 * kCountRadius - 6, 1, 40, eng::colors::white, false, eng::TextAlign::Center);
        count->setName("count");
        addPageButton(page, "ตกลง", conW / 2.0, y + 260, [this] { send(); });
        return std::move(frame.group);
    }

private:
    // The history shows at once; this page is gone by the time the answer comes, which
    // brings the history back (built anew with the new entries) or says what went wrong
    // over it, wherever the member has gone meanwhile.
    void send() {
        if (sent_) return;
        sent_ = true;
        MemberApp* app = &this->app();
        Arranger* arranger = &this->arranger();
        const eng::Guard managerGuard = arranger->guard();
        const std::string numbers = (jvar.*look_.chosenNumbers).value_or("");
        const std::string code = jvar.get_qr.value_or("");
        const CouponAction action = *look_.action;
        Api& api = this->api();
        arranger->gotoPage("coupon_his");
        sendCouponAction(api, action, numbers, code, [app, arranger, managerGuard](bool success) {
            if (!success) {
                alertCouponFailure(*app);
                return;
            }
            if (managerGuard.alive()) arranger->gotoPage("coupon_his");
        });
    }

    ConfirmManyLook look_;
    bool sent_ = false;
};

}  // namespace

std::unique_ptr<Page> newConfirmMany(PageContext& context, ConfirmManyLook look) {
    return std::make_unique<ConfirmManyPage>(context, std::move(look));
}

}  // namespace velora::coupons
