/*
 * Finds the function that makes a coupon page by searching a constant table for the page id; the
 * lookup itself makes no page.
 */
#include "class/pages/coupon_pages.h"

namespace velora::pages {

PageFactory couponPageFactory(std::string_view pageId) {
    struct Row {
        std::string_view id;
        std::unique_ptr<Page> (*make)(PageContext&);
    };
    static constexpr Row rows[] = {
        {"A_Coupon", newACoupon},
        {"coupon", newCoupon},
        {"coupon_trans", newCouponTrans},
        {"coupon_multi", newCouponMulti},
        {"coupon_multi_transfer", newCouponMultiTransfer},
        {"coupon_sub", newCouponSub},
        {"coupon_send", newCouponSend},
        {"coupon_trans_sub", newCouponTransSub},
        {"coupon_trans_send", newCouponTransSend},
        {"coupon_multi_sub", newCouponMultiSub},
        {"coupon_multi_transfer_sub", newCouponMultiTransferSub},
        {"coupon_multi_use", newCouponMultiUse},
        {"coupon_add", newCouponAdd},
        {"coupon_his", newCouponHis},
    };
    // The whole id has to match, so "coupon" is not taken for "coupon_sub" and the order of the
    // rows doesn't matter while their ids differ.
    for (const auto& row : rows)
        if (row.id == pageId) return row.make;
    return {};
}

}  // namespace velora::pages
