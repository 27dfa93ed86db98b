// Scene `forgot_password`: the member gives the phone number and the web service sends an
// SMS to it (`SendSMS`); the success alert leads back to the login scene.
#include <algorithm>
#include <memory>

#include "class/myapp.h"
#include "engine/keyboard_lift.h"
#include "engine/native.h"
#include "lib/json_read.h"
#include "lib/kit/button.h"
#include "lib/kit/form.h"
#include "lib/kit/one_request.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/pictures.h"
#include "lib/kit/text.h"
#include "lib/lib_language.h"
#include "member_app.h"
#include "scenes/app_scene.h"

namespace velora {
namespace {

constexpr double kPanelWidth = 300;
constexpr double kPanelHeight = 170;
constexpr double kPanelY = conH / 2.0;
constexpr double kFieldY = kPanelY - 28;
constexpr double kButtonY = kPanelY + 32;
constexpr double kButtonWidth = 230;  // as wide as the icon and the field above it
class ForgotPasswordScene final : public AppScene {
public:
    explicit ForgotPasswordScene(MemberApp& app) : AppScene(app) {
        // The registration record starts empty whenever this scene's module is loaded,
        // which is every visit, since the scene is removed once hidden.
        myapp.member_regis = MemberRegis{};
    }

protected:
    void build(const nlohmann::json&) override {
        sms_ = kit::OneRequest{};  // an answer of the last visit, if any, counts no more
        // Laid out above the keyboard's top edge: the form needs no lift as it stands.
        addLiftingForm({});

        // A tap on the background, the picture or the panel takes the keyboard away.
        lift().catchTouches(*kit::addFullScreenImage(form(), "assets/bglogin.png"));
        lift().catchTouches(*kit::addImage(form(), "assets/J_forgot_password.png", conW / 2.0 + 45,
                                           kPanelY - kPanelHeight / 2 - 80, 160, 160));
        lift().catchTouches(*kit::addPanel(form(), kPanelWidth, kPanelHeight, 20, conW / 2.0, kPanelY));

        phone_ = kit::addPhoneField(form(), conW / 2.0 + 20, kFieldY);
        auto* send = kit::addButton(form(), dict("btn_forgot_password"), conW / 2.0, kButtonY,
                                    kit::formLook(kButtonWidth), [this] { askForSms(); });
        lift().addField(*phone_, *send);
        kit::addFormBackButton(form(),
                               [this] { app_.gotoScene(scene::sclogin, eng::SceneEffect::SlideRight, 400); });
    }

    void hidden() override {
        // Nothing of this visit answers any more (the base ended it); registration starts
        // afresh too.
        phone_ = nullptr;
        view().clear();
        if (manager().currentName() != scene::register_) manager().removeScene(scene::register_);
    }

private:
    void askForSms() {
        // A second tap while the first request is on its way sends nothing more.
        if (sms_.onItsWay()) return;
        app_.clearKeyboardFocus();
        const std::string phone = phone_->text();
        if (phone.empty()) {
            app_.alert("กรุณาใส่เบอร์โทรศัพท์", "กรุณาใส่เบอร์โทรศัพท์ให้ถูกต้อง", {"OK"});
            return;
        }
        sms_.send(
            [&](ApiCallback answer) {
                app_.api().SendSMS({{"idcard", ""}, {"phone", phone}}, std::move(answer), contentGuard());
            },
            [this](const ApiReply& reply) { smsReply(reply); });
    }

    // Only a "fail" counts as failure: a reply the call layer could not decode (it has said
    // so in its own alert) and a record without `status` count as sent.
    void smsReply(const ApiReply& reply) {
        if (reply && jr::statusIs(*reply, "fail")) {
            app_.alert(dict("forgot_password_message_title_fail"), dict("forgot_password_message_body_fail"),
                       {"OK"});
            return;
        }
        app_.alert(dict("forgot_password_message_title_success"),
                   dict("forgot_password_message_body_success"), {dict("ok"), dict("btn_login")},
                   [this, alive = contentGuard()](int button) {
                       if (alive.alive() && button == 2)
                           app_.gotoScene(scene::sclogin, eng::SceneEffect::None, 0);
                   });
    }

    eng::TextField* phone_ = nullptr;
    kit::OneRequest sms_;
};

}  // namespace

std::unique_ptr<eng::Scene> makeForgotPasswordScene(MemberApp& app) {
    return std::make_unique<ForgotPasswordScene>(app);
}

}  // namespace velora
