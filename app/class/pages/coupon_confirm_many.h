// The one confirmation of several coupons behind "coupon_multi_use" and "coupon_add": the
// scanned code and how many coupons go, then "ตกลง", which shows the history at once and
// sends them all in one request; a success shows the history again, built anew.
#pragma once

#include <memory>
#include <string>

#include "class/arranger.h"
#include "class/pages/coupon_frame.h"
#include "lib/jvar.h"

namespace velora::coupons {

struct ConfirmManyLook {
    std::string heading{};
    std::string codeLabel{};
    std::string backPage{};
    const CouponAction* action = nullptr;
    OptText Jvar::*chosenNumbers = nullptr;
};

std::unique_ptr<Page> newConfirmMany(PageContext& context, ConfirmManyLook look);

}  // namespace velora::coupons
