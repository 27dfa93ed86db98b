// class.coupon_add, the page "coupon_add": the recipient and the number of coupons chosen,
// confirmed with one CouponTransfer for them all.
#include "class/pages/coupon_confirm_many.h"
#include "class/pages/pages.h"

namespace velora::pages {

std::unique_ptr<Page> newCouponAdd(PageContext& context) {
    return coupons::newConfirmMany(context, {.heading = "ยืนยันการโอนคูปอง",
                                             .codeLabel = "ผู้รับ : ",
                                             .backPage = "coupon_trans",
                                             .action = &coupons::kGiveToMember,
                                             .chosenNumbers = &Jvar::coupon_multi_select_trans});
}

}  // namespace velora::pages
