// class.coupon_multi_sub, the page "coupon_multi_sub": the coupons of the group chosen to use
// several at once; the scan of the shop's code leads to the confirmation.
#include "class/pages/coupon_picker_page.h"
#include "class/pages/pages.h"

namespace velora::pages {

std::unique_ptr<Page> newCouponMultiSub(PageContext& context) {
    return coupons::newPicker(context, {.selectedHeading = "คูปองที่เลือกแล้ว เลือกเพื่อนำกลับคืน",
                                        .scanLabel = "แสกนโคดร้านค้า",
                                        .backPage = "coupon_multi",
                                        .chosenNumbers = &Jvar::coupon_multi_select_use,
                                        .nextPage = "coupon_multi_use"});
}

}  // namespace velora::pages
