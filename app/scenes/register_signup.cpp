// Scene `register_signup`: the sign-up form of the second registration step. It is filled
// from `member_regis` as the old-member check left it, sends `regis_member` and, once the
// account exists, returns to the login scene, where the member logs in with it.
#include <array>
#include <memory>

#include "class/myapp.h"
#include "engine/keyboard_lift.h"
#include "lib/kit/button.h"
#include "lib/kit/form.h"
#include "lib/kit/form_lift.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "lib/kit/pictures.h"
#include "lib/kit/text.h"
#include "lib/lib_language.h"
#include "member_app.h"
#include "scenes/app_scene.h"
#include "scenes/registration_rules.h"

namespace velora {
namespace {

using namespace registration;

constexpr double kPanelWidth = 350, kPanelHeight = 460;
constexpr double kPanelTop = (conH - kPanelHeight) / 2;
constexpr double kPicture = 124;
constexpr double kPictureLeft = 10, kPictureTop = kPanelTop + 6;
// The rows: a label on the left, a field on the right, from just under the picture; the
// button that sends the form comes under them, still on the panel.
constexpr double kFieldWidth = 190, kFieldHeight = 35;
constexpr double kFirstRowY = kPictureTop + kPicture + 6 + kFieldHeight / 2, kRowStep = kFieldHeight + 4;
constexpr double kFieldX = conW - 12 - kFieldWidth / 2;
constexpr double kLabelX = 12;
constexpr double kLabelWidth = conW - 12 - kFieldWidth - 6 - kLabelX;

enum Row { Name, Phone, Email, LineId, Username, Password, Confirm, kRows };

class SignupScene final : public AppScene {
public:
    using AppScene::AppScene;

protected:
    void build(const nlohmann::json&) override {
        addLiftingForm({.distance = kit::kFormLift});

        const MemberRegis& regis = myapp.member_regis;
        const bool oldMember = regis.status == "success";
        const bool newUser = regis.status == "new user";

        lift().catchTouches(*kit::addGroundBelowFoot(form()));
        lift().catchTouches(*kit::addFullScreenImage(form(), "assets/bglogin.png"));
        lift().catchTouches(*kit::addPanel(form(), kPanelWidth, kPanelHeight, 20, conW / 2.0, conH / 2.0));
        lift().catchTouches(*kit::addImage(form(), "assets/regis.png", kPictureLeft + kPicture / 2,
                                           kPictureTop + kPicture / 2, kPicture, kPicture));
        if (oldMember) addHeading();

        struct RowSpec {
            const char* label;
            const char* placeholder;
        };
        const std::array<RowSpec, kRows> rows = {{{"ชื่อ", "name_regis"},
                                                  {"เบอร์โทร", "telephone"},
                                                  {"Email", "email"},
                                                  {"Line ID", "line_re"},
                                                  {"Username", "username_regis"},
                                                  {"Password", "password_regis"},
                                                  {"Confirm Password", "passwordAgain_regis"}}};
        for (int i = 0; i < kRows; ++i) {
            const double y = kFirstRowY + i * kRowStep;
            auto* label =
                kit::addText(form(), rows[i].label, myapp.mainFontBold, 16, kLabelX, y, kit::kLabelGrey);
            label->setAnchor(0, 0.5);
            label->fitLines(kLabelWidth, 1);
            fields_[i] = kit::addFormField(form(), kFieldX, y, kFieldWidth, kFieldHeight,
                                           dict(rows[i].placeholder), myapp.mainFontBold, 16);
        }
        fields_[Phone]->setKeyboard(eng::KeyboardType::Number);
        fields_[Password]->setSecure(true);
        fields_[Confirm]->setSecure(true);
        if (oldMember) fields_[Name]->setText(regis.name.value_or(""));
        if (oldMember || newUser) fields_[Phone]->setText(regis.phone.value_or(""));
        const double lastRowY = kFirstRowY + (kRows - 1) * kRowStep;
        auto* signup = kit::addButton(form(), "สมัครสมาชิก", conW / 2.0, lastRowY + kFieldHeight + 8,
                                      kit::formLook(130), [this] { signUp(); });
        // Only the lower three fields would sit under the keyboard.
        for (Row low : {Username, Password, Confirm}) lift().addField(*fields_[low], *signup);
        kit::addFormBackButton(form(),
                               [this] { app_.gotoScene(scene::sclogin, eng::SceneEffect::SlideLeft, 400); });
    }

    // The text fields move with the scene, so the form stays in view while the scene slides
    // away; only the keyboard goes at once.
    void leaving() override { app_.clearKeyboardFocus(); }

private:
    void addHeading() {
        const double x = kPictureLeft + kPicture + 10;
        const double width = conW - 8 - x;
        const std::pair<const char*, double> lines[] = {
            {"คุณคือสมาชิกใหม่", 20}, {"กรุณากรอกข้อมูลให้ครบ", 16}, {"เพื่อรับสิทธิประโยชน์", 16}};
        double y = kPictureTop + 30;
        for (const auto& [text, size] : lines) {
            auto* line = kit::addText(form(), text, myapp.mainFontBold, size, x, y, kit::kHeadingBlue);
            line->setAnchor(0, 0.5);
            line->fitLines(width, 1);
            y += size + 10;
        }
    }

    void signUp() {
        app_.clearKeyboardFocus();
        SignupTexts typed{fields_[Name]->text(),   fields_[Phone]->text(),    fields_[Email]->text(),
                          fields_[LineId]->text(), fields_[Username]->text(), fields_[Password]->text(),
                          fields_[Confirm]->text()};
        if (typed.password != typed.confirm) {
            app_.alert("รหัสผ่านไม่เหมือนกัน", "กรุณาใส่รหัสผ่านให้ตรงกัน", {"OK"});
            return;
        }
        app_.api().regis_member(
            regisMemberFields(myapp.member_regis, typed), [this](const ApiReply& reply) { answered(reply); },
            contentGuard());
    }

    void answered(const ApiReply& reply) {
        // A reply that matches no row shows nothing, and the form keeps what was typed.
        auto shown = signupAlert(reply);
        if (!shown) return;
        app_.alert(shown->title, shown->message, {"OK"});
        if (!shown->registered) return;
        // The account exists: the answer to a second tap, still on its way, would only say
        // that its username is taken now.
        endContent();
        app_.gotoScene(scene::sclogin, eng::SceneEffect::Fade, 400);
    }

    std::array<eng::TextField*, kRows> fields_{};
};

}  // namespace

std::unique_ptr<eng::Scene> makeRegisterSignupScene(MemberApp& app) {
    return std::make_unique<SignupScene>(app);
}

}  // namespace velora
