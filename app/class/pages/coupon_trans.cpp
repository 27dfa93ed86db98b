// class.coupon_trans, the page "coupon_trans": the coupon groups to give from; a group leads
// to its coupons, the bar's right button to giving several at once.
#include "class/pages/coupon_group_list.h"
#include "class/pages/pages.h"

namespace velora::pages {

std::unique_ptr<Page> newCouponTrans(PageContext& context) {
    return coupons::newGroupList(context, {.heading = "เลือกกลุ่มคูปอง",
                                           .dismissKeyboard = true,
                                           .leftLabel = "ย้อนกลับ",
                                           .leftPage = "A_Coupon",
                                           .rightLabel = "โอนหลายรายการ",
                                           .rightPage = "coupon_multi_transfer",
                                           .handOver = &Jvar::coupon_trans_id,
                                           .nextPage = "coupon_trans_sub"});
}

}  // namespace velora::pages
