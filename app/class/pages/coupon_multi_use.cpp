// class.coupon_multi_use, the page "coupon_multi_use": the shop's code and the number of
// coupons chosen, confirmed with one UsesCoupon for them all.
#include "class/pages/coupon_confirm_many.h"
#include "class/pages/pages.h"

namespace velora::pages {

std::unique_ptr<Page> newCouponMultiUse(PageContext& context) {
    return coupons::newConfirmMany(context, {.heading = "ยืนยันการใช้คูปอง",
                                             .codeLabel = "รหัสร้านค้า : ",
                                             .backPage = "coupon",
                                             .action = &coupons::kUseAtShop,
                                             .chosenNumbers = &Jvar::coupon_multi_select_use});
}

}  // namespace velora::pages
