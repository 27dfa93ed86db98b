// The one coupon list behind "coupon_sub" and "coupon_trans_sub": the coupons of the chosen
// group from List_Coupon; releasing a row hands that coupon over and opens the scanner,
// whose text leads to the page's confirmation. Each page id only describes its differences.
#pragma once

#include <memory>
#include <string>

#include "class/arranger.h"
#include "class/pages/coupon_records.h"
#include "lib/jvar.h"

namespace velora::coupons {

// What a row shows: the coupon to use (number, details, discount and expiry) or the coupon
// to give (group name, price and number).
enum class CouponRows { Use, Transfer };

struct CouponListLook {
    OptText Jvar::*groupId = nullptr;  // sent as `couponid`
    bool dismissKeyboard = false;
    CouponRows rows = CouponRows::Use;
    std::string backPage{};
    std::string rightLabel{}, rightPage{};
    std::string nextPage{};  // after a scan
};

std::unique_ptr<Page> newCouponList(PageContext& context, CouponListLook look);

// Copies a coupon of a List_Coupon reply into the hand-over values a confirmation reads.
void handOverCoupon(const CouponRecord& coupon);

}  // namespace velora::coupons
