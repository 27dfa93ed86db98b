// The one several-coupon picker behind "coupon_multi_sub" and "coupon_multi_transfer_sub":
// the group's coupons in two lists with their counters on the gold bands, and the scan that
// hands the chosen coupons' numbers to the confirmation. Each page id describes only what
// it says and where it leads.
#pragma once

#include <memory>
#include <string>

#include "class/arranger.h"
#include "lib/jvar.h"

namespace velora::coupons {

struct PickerLook {
    std::string selectedHeading{};
    std::string scanLabel{};
    std::string backPage{};
    OptText Jvar::*chosenNumbers = nullptr;  // where the joined coupon numbers go
    std::string nextPage{};
    bool scansMemberId = false;  // the scan reads the recipient's member id (a transfer)
};

std::unique_ptr<Page> newPicker(PageContext& context, PickerLook look);

}  // namespace velora::coupons
