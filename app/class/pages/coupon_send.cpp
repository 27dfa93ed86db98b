// class.coupon_send, the page "coupon_send": the coupon and the shop's code checked before
// UsesCoupon; success leads back to the group list with its new counts.
#include "class/pages/coupon_send_one.h"
#include "class/pages/pages.h"

namespace velora::pages {

std::unique_ptr<Page> newCouponSend(PageContext& context) {
    return coupons::newSendOne(
        context, {.codeLabel = "QRCODE :  ", .action = &coupons::kUseAtShop, .successPage = "coupon"});
}

}  // namespace velora::pages
