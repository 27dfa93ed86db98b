// class.stampchange_transfer_accept, the page "stampchange_transfer_accept": how many stamps
// to give the scanned member, confirmed with a typed-back number, sent as StampTransfer.
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "engine/keyboard_lift.h"
#include "lib/confirmation_number.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/kit/form_lift.h"
#include "lib/kit/one_request.h"
#include "lib/kit/palette.h"
#include "lib/lib_api.h"
#include "lib/lib_language.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using namespace stamps;

// Reads the recipient and stamp type left in jvar by the previous page. The transfer goes out only
// if the typed number matches the one drawn for this page and no earlier request is still pending.
class TransferAcceptPage final : public Page {
public:
    // The lift is made before there is anything to move; create() gives it the page group before
    // adding the fields.
    explicit TransferAcceptPage(PageContext& context)
        : Page(context), lift_(runtime(), {.distance = kit::kFormLift}) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        app().clearKeyboardFocus();
        auto group = kit::newPageGroup(context(), x);
        lift_.setGroup(*group);
        // The background and the header strip are both registered with the lift to catch touches.
        lift_.catchTouches(*kit::addPageBackground(*group, top, eng::colors::white));
        eng::Rectangle* strip = nullptr;
        kit::addHeaderStrip(*group, top, 40, kit::kStoreRed, "2. กรอกจำนวน และ หมายเลขยืนยัน ให้ถูกต้อง", true,
                            &strip);
        lift_.catchTouches(*strip);

        const double body = top + 40;
        kit::addLabel(*group, "โอนเลขบัญชี : " + jvar.get_qr_stamp.value_or(""), conW / 2.0, body + 35, 20,
                      eng::colors::black, true, eng::TextAlign::Center);
        kit::addLabel(*group, "จำนวนสแตมป์ที่โอน", conW / 2.0, body + 85, 19, kit::kNoteGrey, false,
                      eng::TextAlign::Center);
        amount_ = kit::addNumberField(*group, "จำนวนที่ต้องการโอน", conW / 2.0, body + 122, 180, 35);
        kit::addLabel(*group, "หมายเลขยืนยัน : " + number_.text(), conW / 2.0, body + 175, 19, kit::kNoteGrey,
                      false, eng::TextAlign::Center)
            ->setName("confirmationLine");
        confirm_ = kit::addNumberField(*group, "ใส่หมายเลขยืนยัน", conW / 2.0, body + 212, 180, 35);
        auto* ok = kit::addButton(*group, "ตกลง", conW / 2.0, body + 275, 160, 40, kit::kStoreRed,
                                  [this] { send(); });
        // Both fields are paired with the same button, as one press submits the two together.
        for (eng::TextField* field : {amount_, confirm_}) lift_.addField(*field, *ok);
        // The form's design lifts it 150 units: no further than keeps the first field in view.
        lift_.keepBelow(*amount_, top);

        kit::addBottomBar(*group, context(), "A_Stamp", 50, 130, 35);
        return group;
    }

private:
    // The confirmation is checked first, so a mistyped number never starts a request. The alert
    // leaves the fields as they are and the number unchanged, so the member can simply correct the
    // entry.
    void send() {
        if (!number_.matches(confirm_->text())) {
            alertWrongConfirmation(app());
            return;
        }
        if (request_.onItsWay()) return;  // one transfer at a time
        // The amount goes as typed and the recipient as scanned: the server decides.
        Fields fields{{"memberid", myapp.MemberInfo.id},
                      {"to_memberid", jvar.get_qr_stamp},
                      {"stampid", jvar.transfer_select_stamp},
                      {"amount", amount_->text()}};
        // The answer handler captures the app and a ready-made link instead of `this`, so it needs
        // nothing from the page when the reply comes.
        MemberApp* app = &this->app();
        request_.send(
            [&](ApiCallback answer) { api().StampTransfer(std::move(fields), std::move(answer)); },
            [app, backToTransfer = kit::linkTo(context(), "stampchange_transfer")](const ApiReply& reply) {
                if (!reply) return;  // undecodable: the web-service client has said so already
                // Success leads back to the type list, which clears the chosen type when it is
                // built. A refusal only shows an alert and stays here, with the amount still in
                // its field.
                if (kit::succeeded(reply)) {
                    app->alert("โอนแสตมป์สำเร็จ", "ท่านโอนแสตมป์สำเร็จแล้ว", {dict("ok")});
                    backToTransfer();
                    return;
                }
                app->alert("จำนวนแสตมป์ไม่ถูกต้อง", "ตรวจสอบแสตมป์ของท่าน หากพบปัญหา ติดต่อฝ่ายประชาสัมพันธ์",
                           {dict("ok")});
            });
    }

    eng::KeyboardLift lift_;
    // Drawn once for each page object and const, so the number printed on the form is the one
    // send() compares with.
    const ConfirmationNumber number_ = ConfirmationNumber::draw();
    // Holds the pending state that send() tests, so a second press during a transfer does nothing.
    kit::OneRequest request_;
    eng::TextField* amount_ = nullptr;
    eng::TextField* confirm_ = nullptr;
};

}  // namespace

std::unique_ptr<Page> newStampchangeTransferAccept(PageContext& context) {
    return std::make_unique<TransferAcceptPage>(context);
}

}  // namespace velora::pages
