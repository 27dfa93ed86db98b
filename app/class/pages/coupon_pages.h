// The coupon pages: the coupon menu, the group lists, the coupon lists, the several-coupon
// pickers, the confirmations of a use or a transfer, and the history of use. The page
// manager asks couponPageFactory for each of their page ids.
#pragma once

#include <memory>
#include <string_view>

#include "class/arranger.h"

namespace velora::pages {

std::unique_ptr<Page> newACoupon(PageContext& context);
std::unique_ptr<Page> newCoupon(PageContext& context);
std::unique_ptr<Page> newCouponTrans(PageContext& context);
std::unique_ptr<Page> newCouponMulti(PageContext& context);
std::unique_ptr<Page> newCouponMultiTransfer(PageContext& context);
std::unique_ptr<Page> newCouponSub(PageContext& context);
std::unique_ptr<Page> newCouponTransSub(PageContext& context);
std::unique_ptr<Page> newCouponSend(PageContext& context);
std::unique_ptr<Page> newCouponTransSend(PageContext& context);
std::unique_ptr<Page> newCouponMultiSub(PageContext& context);
std::unique_ptr<Page> newCouponMultiTransferSub(PageContext& context);
std::unique_ptr<Page> newCouponMultiUse(PageContext& context);
std::unique_ptr<Page> newCouponAdd(PageContext& context);
std::unique_ptr<Page> newCouponHis(PageContext& context);

// The factory of a coupon page id; an empty function for any other id.
PageFactory couponPageFactory(std::string_view pageId);

}  // namespace velora::pages
