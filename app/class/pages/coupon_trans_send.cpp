// class.coupon_trans_send, the page "coupon_trans_send": the coupon and the recipient checked
// before CouponTransfer; success shows the group's coupons again, without the one given.
#include "class/pages/coupon_send_one.h"
#include "class/pages/pages.h"

namespace velora::pages {

std::unique_ptr<Page> newCouponTransSend(PageContext& context) {
    return coupons::newSendOne(
        context,
        {.codeLabel = "ผู้รับ :  ", .action = &coupons::kGiveToMember, .successPage = "coupon_trans_sub"});
}

}  // namespace velora::pages
