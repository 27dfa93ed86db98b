// class.market_transfer, the page "market_transfer": reads the customer code the merchant
// menu scanned. A bare member id lists the customer's stamps to collect from; a
// stamp-deduction QR text is confirmed with the confirmation number and collected at once.
#include "class/myapp.h"
#include "class/pages/coupon_frame.h"
#include "class/pages/merchant_frame.h"
#include "class/pages/merchant_rules.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "engine/keyboard_lift.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/kit/form_lift.h"
#include "lib/kit/palette.h"
#include "lib/lib_api.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using merchant::CustomerCode;

class MarketTransferPage final : public Page {
public:
    explicit MarketTransferPage(PageContext& context)
        : Page(context), lift_(runtime(), {.distance = kit::kFormLift}) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        app().clearKeyboardFocus();
        code_ = merchant::readCustomerCode(jvar.market_get_qr.value_or(""));
        const bool byMemberId = code_.kind == CustomerCode::Kind::MemberId;
        frame_ = coupons::openCouponFrame(context(), x, top, "เลือกหักแสตมป์ลูกค้า", coupons::kBarHeight,
                                          kit::kStoreRed, byMemberId);
        switch (code_.kind) {
            case CustomerCode::Kind::MemberId:
                askBalances();
                break;
            case CustomerCode::Kind::DeductionQr:
                showDeduction();
                break;
            case CustomerCode::Kind::NotACode:
                kit::addNote(*frame_.content, "ไม่มีรหัสโปรโมชั่นนี้ ในรายการ", frame_.listTop, frame_.listBottom);
                break;
        }
        kit::addBarLink(*frame_.bar, context(), "เมนู", kit::BarSide::Left, merchant::kMenuPage);
        return std::move(frame_.group);
    }

private:
    // ---- a member id: the customer's stamps ----
    void askBalances() {
        api().GetStampSum(
            {{"memberid", code_.customerId()}}, [this](const ApiReply& reply) { onBalances(reply); },
            guard());
    }

    // Only "fail" (or no record at all) means no stamps; any other reply is the list, so a
    // reply that is not one lists nothing.
    void onBalances(const ApiReply& reply) {
        if (!reply || jr::statusIs(*reply, "fail")) {
            kit::addNote(*frame_.content, "ลูกค้าไม่มีแสตมป์", frame_.listTop, frame_.listBottom);
            return;
        }
        stamps::addStampBalanceList(
            *frame_.content, runtime(), *reply, frame_.listTop, frame_.listBottom,
            [this](const nlohmann::json& record) {
                jvar.market_get_stamp_id = jr::asText(record, "StampID");
                arranger().gotoPage("market_transfer_get_data");
            },
            guard());
    }

    // ---- a stamp-deduction QR text: confirm and collect ----
    void showDeduction() {
        eng::Group& g = *frame_.content;
        const double top = frame_.top;
        lift_.setGroup(*frame_.group);
        lift_.catchTouches(*frame_.background);
        merchant::addAccountLine(g, code_.customerId(), top + 30);
        stamps::addStampPicture(g, runtime(), code_.stampId(), conW / 2.0, top + 95, 0.6, 0.33);
        kit::addLine(g, "จำนวน : " + code_.amount(), conW / 2.0, top + 155, conW - 30, 1, 20,
                     eng::colors::black, true, eng::TextAlign::Center)
            ->setName("amountLine");
        confirm_ = merchant::addConfirmation(g, number_, top + 195);
        lift_.addField(*confirm_, *merchant::addOkAndCancel(g, context(), top + 290, [this] { collect(); }));
    }

    void collect() {
        if (request_.onItsWay()) return;
        if (!number_.matches(confirm_->text())) {
            stamps::alertWrongConfirmation(app());
            return;
        }
        // The stamps go to the shop the QR text names, which the customer's app took from
        // the shop's own member QR code.
        Fields fields{{"memberid", code_.customerId()},
                      {"to_memberid", code_.receiverId()},
                      {"stampid", code_.stampId()},
                      {"amount", code_.amount()}};
        merchant::collect(context(), request_, std::move(fields),
                          [customer = code_.customerId(), amount = code_.amount(), stamp = code_.stampId()] {
                              jvar.market_get_qr = customer;
                              jvar.market_get_stamp_amount = amount;
                              jvar.market_get_stamp_id = stamp;
                          });
    }

    eng::KeyboardLift lift_;
    const ConfirmationNumber number_ = ConfirmationNumber::draw();
    CustomerCode code_;
    coupons::CouponFrame frame_;
    eng::TextField* confirm_ = nullptr;
    kit::OneRequest request_;  // the collection on its way
};

}  // namespace

std::unique_ptr<Page> newMarketTransfer(PageContext& context) {
    return std::make_unique<MarketTransferPage>(context);
}

}  // namespace velora::pages
