// class.coupon_multi, the page "coupon_multi": the group whose coupons are used several at
// once, on the gold bands.
#include "class/pages/coupon_group_list.h"
#include "class/pages/pages.h"

namespace velora::pages {

std::unique_ptr<Page> newCouponMulti(PageContext& context) {
    return coupons::newGroupList(context, {.heading = "เลือกกลุ่มคูปอง เพื่อใช้งาน",
                                           .headingOnList = true,
                                           .gold = true,
                                           .barHeight = 100,
                                           .leftLabel = "ย้อนกลับ",
                                           .leftPage = "coupon",
                                           .handOver = &Jvar::coupon_multi_id,
                                           .nextPage = "coupon_multi_sub"});
}

}  // namespace velora::pages
