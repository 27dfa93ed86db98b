// The several-coupon picker's two lists, apart from any drawing: the coupons still to
// choose from, in the server's order, and the chosen ones, in the order of choosing. A
// coupon is in exactly one of them; one moved across goes to the end of the other.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velora::coupons {

class CouponPicker {
public:
    enum class View { Coupon, Selected };

    CouponPicker() = default;
    explicit CouponPicker(std::vector<nlohmann::json> coupons) : available_(std::move(coupons)) {}

    const std::vector<nlohmann::json>& available() const { return available_; }
    const std::vector<nlohmann::json>& selected() const { return selected_; }
    const std::vector<nlohmann::json>& list(View view) const {
        return view == View::Coupon ? available_ : selected_;
    }

    // Moves the coupon at `index` of the list `from` to the end of the other list; false
    // (nothing moved) for an index past its end.
    bool move(View from, std::size_t index);
    // Puts every chosen coupon back.
    void clearSelected();
    // The coupon numbers of the chosen coupons in the order of choosing, joined by ", ".
    std::string selectedNumbers() const;

private:
    std::vector<nlohmann::json> available_;
    std::vector<nlohmann::json> selected_;
};

}  // namespace velora::coupons
