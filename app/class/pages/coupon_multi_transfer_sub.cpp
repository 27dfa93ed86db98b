// class.coupon_multi_transfer_sub, the page "coupon_multi_transfer_sub": the coupons of the
// group to give several at once; the scan of the recipient's code leads to the confirmation.
#include "class/pages/coupon_picker_page.h"
#include "class/pages/pages.h"

namespace velora::pages {

std::unique_ptr<Page> newCouponMultiTransferSub(PageContext& context) {
    return coupons::newPicker(context, {.selectedHeading = "เลือกคูปองเพื่อนำกลับคืน",
                                        .scanLabel = "แสกนโคดผู้รับ",
                                        .backPage = "coupon_multi_transfer",
                                        .chosenNumbers = &Jvar::coupon_multi_select_trans,
                                        .nextPage = "coupon_add",
                                        .scansMemberId = true});
}

}  // namespace velora::pages
