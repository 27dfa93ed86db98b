// class.coupon, the page "coupon": the member's coupon groups; a group leads to its coupons,
// the bar's right button to using several at once.
#include "class/pages/coupon_group_list.h"
#include "class/pages/pages.h"

namespace velora::pages {

std::unique_ptr<Page> newCoupon(PageContext& context) {
    return coupons::newGroupList(context, {.heading = "เลือกคูปองเพื่อแสกน QR-code",
                                           .leftLabel = "เมนู",
                                           .leftPage = "A_Coupon",
                                           .rightLabel = "ใช้หลายรายการ",
                                           .rightPage = "coupon_multi",
                                           .handOver = &Jvar::coupon_id,
                                           .nextPage = "coupon_sub"});
}

}  // namespace velora::pages
