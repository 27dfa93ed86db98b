/*
 * Keeps the choice by moving coupons between two vectors, so that none is copied or held twice.
 */
#include "class/pages/coupon_picker.h"

#include "lib/json_read.h"

namespace velora::coupons {

bool CouponPicker::move(View from, std::size_t index) {
    auto& source = from == View::Coupon ? available_ : selected_;
    auto& target = from == View::Coupon ? selected_ : available_;
    if (index >= source.size()) return false;
    target.push_back(std::move(source[index]));
    // The emptied element has to go as well. Taking index 1 from A, B, C leaves A, C with C now at
    // 1, so indexes noted before a move no longer fit.
    source.erase(source.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void CouponPicker::clearSelected() {
    // They return behind the coupons still available, in the order of choosing, not to their
    // former places.
    for (auto& coupon : selected_) available_.push_back(std::move(coupon));
    selected_.clear();
}

std::string CouponPicker::selectedNumbers() const {
    std::string joined;
    for (const auto& coupon : selected_) {
        if (!joined.empty()) joined += ", ";
        joined += jr::asText(coupon, "cpmemid").value_or("");
    }
    return joined;
}

}  // namespace velora::coupons
