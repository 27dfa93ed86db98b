// class.coupon_sub, the page "coupon_sub": the coupons of the chosen group; a released row
// opens the scanner for the shop's code.
#include "class/pages/coupon_list.h"
#include "class/pages/pages.h"

namespace velora::pages {

std::unique_ptr<Page> newCouponSub(PageContext& context) {
    return coupons::newCouponList(context, {.groupId = &Jvar::coupon_id,
                                            .rows = coupons::CouponRows::Use,
                                            .backPage = "coupon",
                                            .rightLabel = "ใช้หลายรายการ",
                                            .rightPage = "coupon_multi",
                                            .nextPage = "coupon_send"});
}

}  // namespace velora::pages
