// class.market_transfer_get_data, the page "market_transfer_get_data": how many stamps of
// the chosen type to take from the customer, confirmed with the confirmation number and
// collected for this shop.
#include "class/myapp.h"
#include "class/pages/merchant_frame.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "engine/keyboard_lift.h"
#include "lib/jvar.h"
#include "lib/kit/form_lift.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "member_app.h"

namespace velora::pages {

namespace {

class MarketTransferGetDataPage final : public Page {
public:
    explicit MarketTransferGetDataPage(PageContext& context)
        : Page(context), lift_(runtime(), {.distance = kit::kFormLift}) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        app().clearKeyboardFocus();
        auto group = kit::newPageGroup(context(), x);
        lift_.setGroup(*group);
        lift_.catchTouches(*kit::addPageBackground(*group, top, eng::colors::white));

        merchant::addAccountLine(*group, jvar.market_get_qr.value_or(""), top + 30);
        kit::addLabel(*group, "หักแสตมป์", conW / 2.0, top + 75, 19, kit::kNoteGrey, false,
                      eng::TextAlign::Center);
        amount_ = kit::addNumberField(*group, "จำนวนแสตมป์", conW / 2.0, top + 112, 180, 35);
        confirm_ = merchant::addConfirmation(*group, number_, top + 160);
        auto* ok = merchant::addOkAndCancel(*group, context(), top + 255, [this] { collect(); });
        for (eng::TextField* field : {amount_, confirm_}) lift_.addField(*field, *ok);
        // The form's design lifts it 150 units: no further than keeps the first field in view.
        lift_.keepBelow(*amount_, top);
        return group;
    }

private:
    void collect() {
        if (request_.onItsWay()) return;
        if (!number_.matches(confirm_->text())) {
            stamps::alertWrongConfirmation(app());
            return;
        }
        // The amount goes as typed, neither checked against the balance nor for being a
        // positive number: the server holds the balance and decides.
        const std::string amount = amount_->text();
        Fields fields{{"memberid", jvar.market_get_qr},
                      {"to_memberid", myapp.MemberInfo.id},
                      {"stampid", jvar.market_get_stamp_id},
                      {"amount", amount}};
        merchant::collect(context(), request_, std::move(fields),
                          [amount] { jvar.market_get_stamp_amount = amount; });
    }

    eng::KeyboardLift lift_;
    const ConfirmationNumber number_ = ConfirmationNumber::draw();
    eng::TextField* amount_ = nullptr;
    eng::TextField* confirm_ = nullptr;
    kit::OneRequest request_;  // the collection on its way
};

}  // namespace

std::unique_ptr<Page> newMarketTransferGetData(PageContext& context) {
    return std::make_unique<MarketTransferGetDataPage>(context);
}

}  // namespace velora::pages
