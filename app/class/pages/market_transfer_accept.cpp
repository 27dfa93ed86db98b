// class.market_transfer_accept, the page "market_transfer_accept": the receipt of a
// collection: the customer, this shop, the number and the type of the stamps taken.
#include "class/myapp.h"
#include "class/pages/coupon_frame.h"
#include "class/pages/merchant_frame.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "lib/jvar.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "member_app.h"

namespace velora::pages {

namespace {

// Labels get the room between the two columns less 5 units, 130 - 25 - 5 = 100; values run from
// 130 to 15 units before the right edge.
constexpr double kLabelX = 25;
constexpr double kValueX = 130;
constexpr double kLinePitch = 36;

// Makes no change to the collection itself: it only shows what jvar and the member's own record
// hold. A value that is absent is shown as an empty text after its colon, so the page is complete
// in each case.
class MarketTransferAcceptPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        kit::addPageBackground(*group, top, eng::colors::white);
        kit::addLine(*group, "ตัดแสตมป์เสร็จสิ้น", conW / 2.0, top + 35, conW - 30, 1, 24, eng::colors::black,
                     true, eng::TextAlign::Center);

        // The shop line is this shop's own id, also when a stamp-deduction QR text named
        // another receiver.
        const std::pair<const char*, std::string> lines[] = {
            {"บัญชีลูกค้า", jvar.market_get_qr.value_or("")},
            {"ร้านค้า", myapp.MemberInfo.id.value_or("")},
            {"จำนวนแสตมป์", jvar.market_get_stamp_amount.value_or("")},
        };
        // Three lines stand at top + 85, 121 and 157. A fourth would land at top + 193, close
        // above the type label fixed at top + 205, so adding one means moving everything below.
        double y = top + 85;
        for (const auto& [label, value] : lines) {
            kit::addLine(*group, label, kLabelX, y, kValueX - kLabelX - 5, 1, 20, kit::kNoteGrey);
            kit::addLine(*group, ":  " + value, kValueX, y, conW - kValueX - 15, 1, 20, eng::colors::black,
                         true)
                ->setName(std::string("value:") + label);
            y += kLinePitch;
        }

        kit::addLabel(*group, "ประเภทแสตมป์ ", conW / 2.0, top + 205, 19, kit::kNoteGrey, false,
                      eng::TextAlign::Center);
        stamps::addStampPicture(*group, runtime(), jvar.market_get_stamp_id.value_or(""), conW / 2.0,
                                top + 265, 0.7, 0.5);
        // The guard is asked first because arranger() belongs to the page, which may be gone when
        // the tap is handled. The receipt's jvar values are left as they are.
        kit::addButton(*group, "ตกลง", conW / 2.0, top + 350, kit::pageLook(), [this, guard = guard()] {
            if (guard.alive()) arranger().gotoPage(merchant::kMenuPage);
        });
        return group;
    }
};

}  // namespace

std::unique_ptr<Page> newMarketTransferAccept(PageContext& context) {
    return std::make_unique<MarketTransferAcceptPage>(context);
}

}  // namespace velora::pages
