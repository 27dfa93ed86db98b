/*
 * Builds a confirmation page from a `ConfirmManyLook` and, on "ตกลง", sends the chosen coupons as
 * one action. What is confirmed comes from the shared `jvar`: the scanned code, the total and the
 * coupon numbers, the last through the member pointer in the look. Pressing the button replaces
 * this page before the request goes out, so `send` works from local copies and the reply handler
 * holds nothing of the page.
 */
#include "class/pages/coupon_confirm_many.h"

#include "lib/kit/one_request.h"
#include "lib/kit/palette.h"
#include "member_app.h"

namespace velora::coupons {

namespace {

constexpr double kCountRadius = 35;

class ConfirmManyPage final : public Page {
public:
    ConfirmManyPage(PageContext& context, ConfirmManyLook look) : Page(context), look_(std::move(look)) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        CouponFrame frame = openCouponFrame(context(), x, top, look_.heading);
        kit::addBarLink(*frame.bar, context(), "ย้อนกลับ", kit::BarSide::Left, look_.backPage);
        // The back link is already on the bar at this point, so a missing or empty code still
        // leaves a way back, but no button to send with.
        const std::string code = jvar.get_qr.value_or("");
        if (code.empty()) {
            kit::addNote(*frame.content, "ข้อมูลผิดพลาด", frame.listTop, frame.listBottom);
            return std::move(frame.group);
        }
        eng::Group& page = *frame.content;
        const double y = frame.listTop;
        kit::addLine(page, look_.codeLabel + code, conW / 2.0, y + 50, conW - 30, 2, 22, eng::colors::black,
                     true, eng::TextAlign::Center)
            ->setName("code");
        kit::addLine(page, "จำนวนคูปองที่ใช้", conW / 2.0, y + 110, conW - 30, 1, 20, kit::kNoteGrey, false,
                     eng::TextAlign::Center);
        auto* circle = page.add<eng::Circle>(kCountRadius);
        circle->setFill(kit::kStoreRed);
        circle->setPosition(conW / 2.0, y + 175);
        // Without a total the circle stays empty rather than showing 0. The text may be 2 * 35 - 6
        // = 64 units wide, which keeps it inside the circle.
        auto* count = kit::addLine(page, jvar.total_coupon ? std::to_string(*jvar.total_coupon) : "",
                                   conW / 2.0, y + 175, 2 * kCountRadius - 6, 1, 40, eng::colors::white,
                                   false, eng::TextAlign::Center);
        count->setName("count");
        kit::addButton(page, "ตกลง", conW / 2.0, y + 260, kit::pageLook(), [this] { send(); });
        // `group` is a member of `frame`, not a local variable, so the return needs an explicit
        // move.
        return std::move(frame.group);
    }

private:
    // The history shows at once; this page is gone by the time the answer comes, which
    // brings the history back (built anew with the new entries) or says what went wrong
    // over it, wherever the member has gone meanwhile.
    void send() {
        if (request_.onItsWay()) return;
        MemberApp* app = &this->app();
        // `chosenNumbers` and `action` default to null in the look and are dereferenced here, so
        // each caller must set both.
        const std::string numbers = (jvar.*look_.chosenNumbers).value_or("");
        const std::string code = jvar.get_qr.value_or("");
        const CouponAction action = *look_.action;
        Api& api = this->api();
        kit::OneRequest request = request_;  // outlives this page, which goes next
        auto showHistory = kit::linkTo(context(), "coupon_his");
        // From here on only locals may be used, because this call takes the page away.
        showHistory();
        request.send(
            [&](ApiCallback answer) { sendCouponAction(api, action, numbers, code, std::move(answer)); },
            [app, showHistory](const ApiReply& reply) {
                if (!kit::succeeded(reply)) {
                    alertCouponFailure(*app);
                    return;
                }
                showHistory();
            });
    }

    ConfirmManyLook look_;
    kit::OneRequest request_;
};

}  // namespace

std::unique_ptr<Page> newConfirmMany(PageContext& context, ConfirmManyLook look) {
    return std::make_unique<ConfirmManyPage>(context, std::move(look));
}

}  // namespace velora::coupons
