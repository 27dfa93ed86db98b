#include "class/pages/merchant_frame.h"

#include "class/myapp.h"
#include "class/pages/coupon_frame.h"
#include "lib/json_read.h"
#include "lib/kit/bars.h"
#include "lib/kit/button.h"
#include "lib/kit/number_field.h"
#include "lib/kit/one_request.h"
#include "lib/kit/palette.h"
#include "lib/kit/text.h"
#include "lib/lib_api.h"
#include "lib/lib_language.h"
#include "member_app.h"

namespace velora::merchant {

eng::Text* addAccountLine(eng::Group& parent, const std::string& customerId, double y) {
    auto* line = kit::addLine(parent, "บัญชีลูกค้า : " + customerId, conW / 2.0, y, conW - 30, 1, 20,
                              eng::colors::black, true, eng::TextAlign::Center);
    line->setName("accountLine");
    return line;
}

eng::TextField* addConfirmation(eng::Group& parent, const ConfirmationNumber& number, double y) {
    kit::addLabel(parent, "หมายเลขยืนยัน : " + number.text(), conW / 2.0, y, 19, kit::kNoteGrey, false,
                  eng::TextAlign::Center)
        ->setName("confirmationLine");
    return kit::addNumberField(parent, "ใส่หมายเลขยืนยัน", conW / 2.0, y + 37, 180, 35);
}

eng::Button* addOkAndCancel(eng::Group& parent, PageContext& context, double y, std::function<void()> onOk) {
    auto* ok = kit::addButton(parent, "ตกลง", conW / 2.0, y, kit::pageLook(), std::move(onOk));
    Arranger* arranger = &context.arranger;
    kit::addButton(
        parent, "ยกเลิก", conW / 2.0, y + 50, 160, 40, kit::kCancelButton,
        [arranger, guard = arranger->guard()] {
            if (guard.alive()) arranger->gotoPage(kMenuPage);
        },
        6, 20);
    return ok;
}

bool collect(PageContext& context, kit::OneRequest& request, Fields fields, std::function<void()> remember) {
    MemberApp* app = &context.app;
    // The receipt follows while the page manager lives, not only the page: a reply that comes
    // after the member has left the page still tells the outcome of a transfer that has been
    // made.
    return request.send(
        [&](ApiCallback answer) { app->api().StampTransfer(std::move(fields), std::move(answer)); },
        [app, showReceipt = kit::linkTo(context, "market_transfer_accept"),
         remember = std::move(remember)](const ApiReply& reply) {
            if (!kit::succeeded(reply)) {
                app->alert("จำนวนแสตมป์ไม่ถูกต้อง", "ตรวจสอบแสตมป์ของท่าน หากพบปัญหา ติดต่อฝ่ายประชาสัมพันธ์",
                           {dict("ok")});
                return;
            }
            app->alert("โอนแสตมป์สำเร็จ", "ท่านโอนแสตมป์สำเร็จแล้ว", {dict("ok")});
            if (remember) remember();
            showReceipt();
        });
}

}  // namespace velora::merchant
