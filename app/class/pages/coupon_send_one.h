// The one confirmation of a single coupon behind "coupon_send" and "coupon_trans_send": the
// scanned code and the coupon's details in six centred lines, and "ตกลง", which sends the
// coupon once however often it is pressed while the answer is on its way.
#pragma once

#include <memory>
#include <string>

#include "class/arranger.h"
#include "class/pages/coupon_frame.h"

namespace velora::coupons {

struct SendOneLook {
    std::string codeLabel{};  // what the scanned code is, with its colon and two spaces
    const CouponAction* action = nullptr;
    std::string successPage{};
};

std::unique_ptr<Page> newSendOne(PageContext& context, SendOneLook look);

}  // namespace velora::coupons
