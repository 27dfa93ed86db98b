// class.a_coupon, the page "A_Coupon": the coupon menu. Three tiles lead to using coupons,
// giving them away and the history of use; the bar's button goes back to the vouchers hub.
#include "class/pages/coupon_frame.h"
#include "class/pages/pages.h"
#include "lib/kit/bars.h"
#include "lib/kit/palette.h"
#include "lib/kit/tile_grid.h"

namespace velora::pages {

namespace {

using namespace coupons;

class ACouponPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        CouponFrame frame = openCouponFrame(context(), x, top, "", kBarHeight, kit::kStoreRed, false);
        // Two tiles in the first row, the history alone under the first; a tile acts when
        // the touch begins, and a caption may take two lines.
        kit::TileGrid grid = kit::kLargeTiles;
        grid.captionLines = 2;
        kit::addTileGrid(
            *frame.content, top, grid,
            {
                {"assets/J_cart_api.png", "ใช้คูปอง", "tile:coupon", kit::linkTo(context(), "coupon")},
                {"assets/J_pay_transfer.png", "โอนคูปอง", "tile:coupon_trans",
                 kit::linkTo(context(), "coupon_trans")},
                {"assets/J_stamp_checklist.png", "ประวัติการใช้งานคูปอง", "tile:coupon_his",
                 kit::linkTo(context(), "coupon_his")},
            },
            guard());
        kit::addBarLink(*frame.bar, context(), "ย้อนกลับ", kit::BarSide::Left, "a_vouchers");
        return std::move(frame.group);
    }
};

}  // namespace

std::unique_ptr<Page> newACoupon(PageContext& context) { return std::make_unique<ACouponPage>(context); }

}  // namespace velora::pages
