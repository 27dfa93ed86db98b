/*
 * Shows one coupon from the jvar fields and sends it when "ตกลง" is tapped. The look handed to
 * newSendOne sets the code's label, the action and the page shown on success, so the callers share
 * one layout and one flow. create reads jvar for the texts, while send reads coupon_id and get_qr
 * again at the moment of sending. A failure keeps the page open behind an alert, so the member can
 * press again.
 */
#include "class/pages/coupon_send_one.h"

#include "lib/kit/one_request.h"
#include "lib/kit/palette.h"
#include "member_app.h"

namespace velora::coupons {

namespace {

constexpr double kLineWidth = conW - 30;
constexpr double kLineGap = 8;

class SendOnePage final : public Page {
public:
    SendOnePage(PageContext& context, SendOneLook look) : Page(context), look_(std::move(look)) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        app().clearKeyboardFocus();
        CouponFrame frame = openCouponFrame(context(), x, top, "", kBarHeight, kit::kStoreRed, false);
        // Each line takes the room its text needs (the details up to three lines); anything
        // longer ends in "…".
        struct Line {
            std::string text;
            int lines;
        };
        const Line lines[] = {
            {look_.codeLabel + jvar.get_qr.value_or(""), 2}, {"รหัสคูปอง :  " + jvar.coupon_id.value_or(""), 1},
            {"รายละเอียด :  " + jvar.cpname.value_or(""), 3}, {"ราคา :  " + jvar.cpprice.value_or(""), 1},
            {"วันหมดอายุ :  " + jvar.cpexp.value_or(""), 1},   {"สถานะ :  " + jvar.cpstatus.value_or(""), 1},
        };
        // The anchor (0.5, 0) makes y a line's top edge, so y moves on by the measured height plus
        // the gap: a 40-unit line at top + 30 puts the next at top + 78. The button follows the
        // last line the same way.
        double y = top + 30;
        for (const auto& line : lines) {
            auto* text = frame.content->add<eng::Text>(line.text, myapp.mainFont, 19);
            text->setColor(eng::colors::black);
            text->setAlign(eng::TextAlign::Center);
            text->fitLines(kLineWidth, line.lines);
            const double height = std::max(text->measured().height, text->lineHeight());
            text->setBox(kLineWidth, height);
            text->setAnchor(0.5, 0);
            text->setPosition(conW / 2.0, y);
            y += height + kLineGap;
        }
        kit::addButton(*frame.content, "ตกลง", conW / 2.0, y + 35, kit::pageLook(), [this] { send(); });

        kit::addBarButton(*frame.bar, "ย้อนกลับ", kit::BarSide::Left, [this, guard = guard()] {
            if (!guard.alive()) return;
            // The scanned code and total_coupon are dropped before leaving; coupon_id and the
            // other shown details stay in jvar.
            jvar.total_coupon.reset();
            jvar.get_qr.reset();
            arranger().gotoPage("A_Coupon");
        });
        return std::move(frame.group);
    }

private:
    void send() {
        // Captured separately so that the failure alert needs nothing from the page; only the page
        // change uses this, after asking the guard.
        MemberApp* app = &this->app();
        request_.send(
            [this](ApiCallback answer) {
                sendCouponAction(api(), *look_.action, jvar.coupon_id.value_or(""), jvar.get_qr.value_or(""),
                                 std::move(answer));
            },
            [this, app, guard = guard()](const ApiReply& reply) {
                if (!kit::succeeded(reply)) {
                    alertCouponFailure(*app);
                    return;
                }
                if (guard.alive()) arranger().gotoPage(look_.successPage);
            });
    }

    SendOneLook look_;
    kit::OneRequest request_;  // the coupon on its way
};

}  // namespace

std::unique_ptr<Page> newSendOne(PageContext& context, SendOneLook look) {
    return std::make_unique<SendOnePage>(context, std::move(look));
}

}  // namespace velora::coupons
