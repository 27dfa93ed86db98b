// class.coupon_trans_sub, the page "coupon_trans_sub": the coupons of the group to give
// from; a released row opens the scanner for the recipient's member QR code.
#include "class/pages/coupon_list.h"
#include "class/pages/pages.h"

namespace velora::pages {

std::unique_ptr<Page> newCouponTransSub(PageContext& context) {
    return coupons::newCouponList(context, {.groupId = &Jvar::coupon_trans_id,
                                            .dismissKeyboard = true,
                                            .rows = coupons::CouponRows::Transfer,
                                            .backPage = "coupon_trans",
                                            .rightLabel = "โอนหลายรายการ",
                                            .rightPage = "coupon_multi_transfer",
                                            .nextPage = "coupon_trans_send"});
}

}  // namespace velora::pages
