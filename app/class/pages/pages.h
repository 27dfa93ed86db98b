// The page modules the page manager builds, one factory per page module.
#pragma once

#include <memory>
#include <string>

#include "class/arranger.h"

namespace velora::pages {

// class.home: the dashboard.
std::unique_ptr<Page> newHome(PageContext& context);
// class.a_vouchers: the vouchers hub (stamps, coupons, shop, gift vouchers).
std::unique_ptr<Page> newAVouchers(PageContext& context);
// class.promotion_diary: one news item in full.
std::unique_ptr<Page> newPromotionDiary(PageContext& context);
// The shared page of a feature still to come: a white page showing its title.
std::unique_ptr<Page> newPlaceholder(PageContext& context, std::string title);

}  // namespace velora::pages
