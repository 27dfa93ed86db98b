// class.coupon_multi_transfer, the page "coupon_multi_transfer": the group whose coupons are
// given several at once, on the gold bands.
#include "class/pages/coupon_group_list.h"
#include "class/pages/pages.h"

namespace velora::pages {

std::unique_ptr<Page> newCouponMultiTransfer(PageContext& context) {
    return coupons::newGroupList(context, {.heading = "เลือกกลุ่ม",
                                           .headingOnList = true,
                                           .gold = true,
                                           .barHeight = 100,
                                           .leftLabel = "ย้อนกลับ",
                                           .leftPage = "coupon_trans",
                                           .handOver = &Jvar::coupon_multi_id,
                                           .nextPage = "coupon_multi_transfer_sub"});
}

}  // namespace velora::pages
