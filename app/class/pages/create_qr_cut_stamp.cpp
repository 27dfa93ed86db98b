// class.create_qr_cut_stamp, the page "create_qr_cut_stamp": the member makes a QR code a
// merchant scans to take payment in stamps. Three stages, each a rebuild of this page:
// pick the stamp type and scan the merchant, enter and confirm the amount, show the code.
#include "class/myapp.h"
#include "class/pages/motion.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "class/pages/stamp_rules.h"
#include "engine/console.h"
#include "engine/http.h"
#include "engine/keyboard_lift.h"
#include "engine/percent_codec.h"
#include "engine/remote_image.h"
#include "lib/code_bars.h"
#include "lib/confirmation_number.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/kit/form_lift.h"
#include "lib/kit/palette.h"
#include "lib/lib_api.h"
#include "lib/lib_language.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using namespace stamps;

// Every code is downloaded under this one name, so the file's existence alone doesn't prove that
// it shows the current code.
constexpr const char* kQrFile = "qrcode.png";

// The stages share nothing through the object: each one writes its results to jvar and goes to
// this same page name, and the page built next reads them back. Fields that belong to one stage,
// such as amount_ and confirm_, stay null in the others.
class CreateQrCutStampPage final : public Page {
public:
    explicit CreateQrCutStampPage(PageContext& context)
        : Page(context), lift_(runtime(), {.distance = kit::kFormLift}) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        top_ = top;
        // The lift gets its group and its touch background before the switch, because enterAmount
        // registers its text fields with it.
        lift_.setGroup(*group);
        lift_.catchTouches(*kit::addPageBackground(*group, top, eng::colors::white));
        content_ = group->add<eng::Group>();
        // These two jvar values alone choose the stage. pick sets the stamp id and confirm sets
        // create_qr_now to "true"; neither is cleared in this class.
        switch (qrStage(jvar.create_qr_now, jvar.create_qr_stamp_id)) {
            case QrStage::ChooseStamp:
                chooseStamp();
                break;
            case QrStage::Amount:
                enterAmount();
                break;
            case QrStage::Code:
                showCode();
                break;
        }
        kit::addBottomBar(*group, context(), "A_Stamp", kBottomBarHeight, 80, 25);
        return group;
    }

private:
    // ---- stage 1 ----
    void chooseStamp() {
        kit::addHeaderStrip(*content_, top_, kStripHeight, kit::kStoreRed, "เลือกหักแสตมป์ลูกค้า");
        api().GetStampSum(
            {{"memberid", myapp.MemberInfo.id}}, [this](const ApiReply& reply) { onBalances(reply); },
            guard());
    }

    void onBalances(const ApiReply& reply) {
        addBalanceChoice(
            *content_, runtime(), reply, top_, "ลูกค้าไม่มีแสตมป์",
            [this](const nlohmann::json& record) { pick(record); }, guard());
    }

    // The stamp type and its balance are stored before the scanner opens, the merchant id only
    // once a code has been read, and only then is the page rebuilt. A scan error just alerts and
    // leaves the list on screen, where another pick overwrites both values.
    void pick(const nlohmann::json& record) {
        jvar.create_qr_stamp_id = jr::asText(record, "StampID");
        jvar.create_qr_value = jr::asText(record, "Remain");
        kit::openMemberScanner(
            app(), runtime(),
            [this](const std::string& id) {
                jvar.create_market_id = id;
                arranger().gotoPage("create_qr_cut_stamp");
            },
            [this](const eng::ScanError& error) {
                eng::console::print("Error Scanner occured: " + error.code + " " + error.message);
                app().alert("ยกเลิก : ", "ยกเลิกโดยผู้ใช้", {"OK"});
            },
            guard());
    }

    // ---- stage 2 ----
    void enterAmount() {
        eng::Group& g = *content_;
        const double body = top_;
        addStampPicture(g, runtime(), jvar.create_qr_stamp_id.value_or(""), conW / 2.0, body + 55, 0.6, 0.33);
        kit::addLabel(g, "จำนวนที่ใช้ได้ : " + readFigure(jvar.create_qr_value).shown, conW / 2.0, body + 120, 20,
                      eng::colors::black, true, eng::TextAlign::Center);
        kit::addLabel(g, "หักแสตมป์", conW / 2.0, body + 160, 19, kit::kNoteGrey, false,
                      eng::TextAlign::Center);
        // The amount is typed here and compared with the stored balance only in confirm, so a
        // wrong figure is reported on "ตกลง" and not while typing.
        amount_ = kit::addNumberField(g, "จำนวนแสตมป์", conW / 2.0, body + 197, 180, 35);
        kit::addLabel(g, "หมายเลขยืนยัน : " + number_.text(), conW / 2.0, body + 245, 19, kit::kNoteGrey, false,
                      eng::TextAlign::Center);
        confirm_ = kit::addNumberField(g, "ใส่หมายเลขยืนยัน", conW / 2.0, body + 282, 180, 35);
        auto* ok =
            kit::addButton(g, "ตกลง", conW / 2.0, body + 345, 160, 40, kit::kStoreRed, [this] { confirm(); });
        // Each field is registered together with the button, so the button has to exist before
        // this loop runs.
        for (eng::TextField* field : {amount_, confirm_}) lift_.addField(*field, *ok);
        kit::addButton(g, "ยกเลิก", conW / 2.0, body + 395, 160, 40, kit::kCancelButton,
                       [this] { arranger().gotoPage("A_Stamp"); });
    }

    // Reached only from the button enterAmount creates, so both field pointers are set by then.
    // After a wrong amount or confirmation number the page is not rebuilt: the typed texts and the
    // number asked for stay the same, and the member can correct them.
    void confirm() {
        const QrAmount checked =
            checkQrAmount(amount_->text(), jvar.create_qr_value, confirm_->text(), number_);
        switch (checked.result) {
            case QrAmount::Result::WrongAmount:
                app().alert("จำนวนไม่ถูกต้อง", "คุณใส่จำนวนแสตมป์ไม่ถูกต้อง ", {dict("ok")});
                return;
            case QrAmount::Result::WrongConfirmation:
                alertWrongConfirmation(app());
                return;
            case QrAmount::Result::Ok:
                break;
        }
        // Stored from the checked number and not from the typed text, so the label and the QR text
        // of the next stage rest on the figure that passed the check.
        jvar.create_qr_amount = showNumber(checked.amount);
        jvar.create_qr_now = "true";
        arranger().gotoPage("create_qr_cut_stamp");
    }

    // ---- stage 3 ----
    void showCode() {
        // Kept in a field because a local hold would end with this method, while the code has to
        // stay readable for as long as the page is shown.
        fullBrightness_ = app().codeBrightness().hold();  // the shop scans it off the screen
        eng::Group& g = *content_;
        // The middle of the space below top_, not of the whole screen. With conH 480 and top_ 40
        // it is 40 + 220 = 260, which puts the amount label at 315, while qrY_ is measured from
        // the full height and gives 240 - 50 = 190.
        const double middle = top_ + (conH - top_) / 2;
        kit::addLabel(g, "QR CODE ชำระแสตมป์", conW / 2.0, top_ + 25, 24, eng::colors::black, true,
                      eng::TextAlign::Center);
        const std::string amount = jvar.create_qr_amount.value_or("");
        // A missing id goes into the text as an empty string, and an amount that can't be read as
        // a number goes in as 0, although the label below shows the stored amount text unchanged.
        const std::string text =
            stampDeductionQrText(jvar.create_qr_stamp_id.value_or(""), jvar.create_market_id.value_or(""),
                                 myapp.MemberInfo.id.value_or(""), readNumber(amount).value_or(0));
        qrY_ = conH / 2.0 - 50;  // 50 units above the middle of the screen
        kit::addLabel(g, "ชำระจำนวน : " + amount + " ดวง", conW / 2.0, middle + 55, 20, eng::colors::black,
                      true, eng::TextAlign::Center);
        kit::addLabel(g, "ขำระด้วยแสตมป์ประเภท", conW / 2.0, middle + 85, 18, kit::kNoteGrey, false,
                      eng::TextAlign::Center);
        addStampPicture(g, runtime(), jvar.create_qr_stamp_id.value_or(""), conW / 2.0, middle + 140, 0.7,
                        0.5);
        auto* line = kit::addLabel(g, text + " #for test", conW / 2.0, conH - kBottomBarHeight - 12, 11,
                                   kit::kAlertRed, false, eng::TextAlign::Center);
        line->setName("qrText");

        // Without an HTTP service the page stays as built so far: the labels and the stamp
        // picture, but no code.
        if (!runtime().http) return;
        // The pieces are ours and the scanned merchant id, which could hold "&" or "#":
        // encoded, the service still reads back the same text.
        const std::string url =
            app().config().qr_url + "/v1/create-qr-code/?size=200x200&data=" + eng::urlEncode(text);
        // The answer comes after showCode has returned, so the text is captured by value; content_
        // and qrY_ are read from the page, which is why the guard goes along with the request.
        eng::loadRemoteImage(
            *runtime().http, url, kQrFile, eng::BaseDir::Temporary,
            [this, text](const eng::RemoteImage& image) {
                if (!image.ok) {
                    eng::console::print("Network error - download failed");
                    return;
                }
                auto* qr = codes::addQrCode(*content_, app().files(), kQrFile, text, conW / 2.0, qrY_, 160);
                // Without a picture there is nothing to fade in, and the rest of the page stays as
                // it is.
                if (!qr) return;
                motion::fadeIn(runtime(), *qr, 500);
            },
            guard());
    }

    eng::KeyboardLift lift_;
    // Drawn once for each page object. enterAmount shows it and confirm checks against it, so both
    // must use this field; a rebuilt page draws anew.
    const ConfirmationNumber number_ = ConfirmationNumber::draw();
    eng::Group* content_ = nullptr;
    CodeBrightness::Hold fullBrightness_;
    eng::TextField* amount_ = nullptr;
    eng::TextField* confirm_ = nullptr;
    double top_ = 0;
    double qrY_ = 0;
};

}  // namespace

std::unique_ptr<Page> newCreateQrCutStamp(PageContext& context) {
    return std::make_unique<CreateQrCutStampPage>(context);
}

}  // namespace velora::pages
