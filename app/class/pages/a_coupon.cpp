// class.a_coupon, the page "A_Coupon": the coupon menu. Three tiles lead to using coupons,
// giving them away and the history of use; the bar's button goes back to the vouchers hub.
#include "class/pages/coupon_frame.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "lib/kit/palette.h"

namespace velora::pages {

namespace {

using namespace coupons;

class ACouponPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        CouponFrame frame = openCouponFrame(x, top, "", kBarHeight, kit::kStoreRed, false);
        struct Tile {
            const char* icon;
            const char* caption;
            const char* page;
        };
        const Tile tiles[] = {
            {"assets/J_cart_api.png", "ใช้คูปอง", "coupon"},
            {"assets/J_pay_transfer.png", "โอนคูปอง", "coupon_trans"},
            {"assets/J_stamp_checklist.png", "ประวัติการใช้งานคูปอง", "coupon_his"},
        };
        // Two tiles in the first row, the history alone under the first; a tile acts when
        // the touch begins.
        for (int i = 0; i < 3; ++i) {
            const Tile& tile = tiles[i];
            const double cx = i % 2 == 0 ? conW * 0.28 : conW * 0.72;
            const double cy = top + 95 + (i / 2) * 150;
            auto* icon = frame.content->add<eng::Image>(tile.icon, eng::BaseDir::Resource, 80, 80);
            icon->setName(std::string("tile:") + tile.page);
            icon->setPosition(cx, cy);
            const std::string page = tile.page;
            icon->addTouchListener([this, guard = guard(), page](const eng::TouchEvent& e) {
                if (e.phase == eng::TouchPhase::Began && guard.alive()) arranger().gotoPage(page);
                return true;
            });
            addLine(*frame.content, tile.caption, cx, cy + 58, conW / 2.0 - 10, 2, 20, eng::colors::black,
                    false, eng::TextAlign::Center);
        }
        addBarLink(frame, context(), "ย้อนกลับ", BarSide::Left, "a_vouchers");
        return std::move(frame.group);
    }
};

}  // namespace

std::unique_ptr<Page> newACoupon(PageContext& context) { return std::make_unique<ACouponPage>(context); }

}  // namespace velora::pages
