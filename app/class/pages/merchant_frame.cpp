#include "class/pages/merchant_frame.h"

#include "class/myapp.h"
#include "class/pages/coupon_frame.h"
#include "class/pages/stamp_frame.h"
#include "lib/json_read.h"
#include "lib/kit/palette.h"
#include "lib/lib_api.h"
#include "lib/lib_language.h"
#include "member_app.h"

namespace velora::merchant {

eng::Text* addAccountLine(eng::Group& parent, const std::string& customerId, double y) {
    auto* line = coupons::addLine(parent, "บัญชีลูกค้า : " + customerId, conW / 2.0, y, conW - 30, 1, 20,
                                  eng::colors::black, true, eng::TextAlign::Center);
    line->setName("accountLine");
    return line;
}

eng::TextField* addConfirmation(eng::Group& parent, const ConfirmationNumber& number, double y) {
    stamps::addLabel(parent, "หมายเลขยืนยัน : " + number.text(), conW / 2.0, y, 19, kit::kNoteGrey, false,
                     eng::TextAlign::Center)
        ->setName("confirmationLine");
    return stamps::addNumberField(parent, "ใส่หมายเลขยืนยัน", conW / 2.0, y + 37, 180, 35);
}

eng::Button* addOkAndCancel(eng::Group& parent, PageContext& context, double y, std::function<void()> onOk) {
    auto* ok = coupons::addPageButton(parent, "ตกลง", conW / 2.0, y, std::move(onOk));
    Arranger* arranger = &context.arranger;
    stamps::addButton(
        parent, "ยกเลิก", conW / 2.0, y + 50, 160, 40, kit::kCancelButton,
        [arranger, guard = arranger->guard()] {
            if (guard.alive()) arranger->gotoPage(kMenuPage);
        },
        6, 20);
    return ok;
}

bool Collection::send(PageContext& context, Fields fields, std::function<void()> remember) {
    if (*onItsWay_) return false;
    *onItsWay_ = true;
    MemberApp* app = &context.app;
    Arranger* arranger = &context.arranger;
    // Bound to the page manager, not to the page: a reply that comes after the member has
    // left the page still tells the outcome of a transfer that has been made.
    app->api().StampTransfer(std::move(fields), [app, arranger, managerGuard = arranger->guard(),
                                                 onItsWay = onItsWay_,
                                                 remember = std::move(remember)](const ApiReply& reply) {
        *onItsWay = false;
        if (!reply || !jr::statusIs(*reply, "success")) {
            app->alert("จำนวนแสตมป์ไม่ถูกต้อง", "ตรวจสอบแสตมป์ของท่าน หากพบปัญหา ติดต่อฝ่ายประชาสัมพันธ์", {dict("ok")});
            return;
        }
        app->alert("โอนแสตมป์สำเร็จ", "ท่านโอนแสตมป์สำเร็จแล้ว", {dict("ok")});
        if (remember) remember();
        if (managerGuard.alive()) arranger->gotoPage("market_transfer_accept");
    });
    return true;
}

}  // namespace velora::merchant
