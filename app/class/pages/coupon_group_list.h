// The one coupon group list behind "coupon", "coupon_trans", "coupon_multi" and
// "coupon_multi_transfer": List_Coupon_Sum as rows of group name, price and count, a row's
// release handing the group on. Each page id only describes how it differs.
#pragma once

#include <memory>
#include <string>

#include "class/arranger.h"
#include "lib/jvar.h"

namespace velora::coupons {

struct GroupListLook {
    std::string heading{};
    // The heading shows only once a list reply has come (until then, and on any other
    // reply, the band stays empty).
    bool headingOnList = false;
    bool gold = false;
    double barHeight = 50;
    bool dismissKeyboard = false;
    std::string leftLabel{}, leftPage{};
    std::string rightLabel{}, rightPage{};  // no right button when empty
    OptText Jvar::*handOver = nullptr;      // where a released row's group id goes
    std::string nextPage{};
};

std::unique_ptr<Page> newGroupList(PageContext& context, GroupListLook look);

}  // namespace velora::coupons
