// Scene `register`: the first step of signing up. The member types a mobile number and the
// web service is asked, with `check_old_member` and a generated idcard, whether a member
// record can be prepared; its answer leads to the sign-up form or to an alert.
#include <memory>

#include "class/myapp.h"
#include "engine/keyboard_lift.h"
#include "lib/kit/button.h"
#include "lib/kit/form.h"
#include "lib/kit/form_lift.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/pictures.h"
#include "lib/kit/text.h"
#include "lib/lib_language.h"
#include "member_app.h"
#include "scenes/app_scene.h"
#include "scenes/registration_rules.h"

namespace velora {
namespace {

using namespace registration;

// The panel with the phone field, below the screen's centre.
constexpr double kPanelTop = 300;
constexpr double kPhoneY = kPanelTop + 45;
// The two pictures side by side above the centre. At 290 and 160 units wide they would
// not fit beside each other on the 320-unit screen, so both are drawn at the scale at
// which they do, keeping their proportions.
constexpr double kBannerWidth = 290, kBannerHeight = 160, kBadgeSize = 160;
constexpr double kPictureGap = 10;
constexpr double kPictureScale = (conW - 20 - kPictureGap) / (kBannerWidth + kBadgeSize);
constexpr double kPicturesY = 200;

class RegisterScene final : public AppScene {
public:
    using AppScene::AppScene;

protected:
    void build(const nlohmann::json&) override {
        // Every visit starts from an empty record.
        myapp.member_regis = MemberRegis{};
        addLiftingForm({.distance = kit::kFormLift});

        lift().catchTouches(*kit::addGroundBelowFoot(form()));
        lift().catchTouches(*kit::addFullScreenImage(form(), "assets/bglogin.png"));
        const double bannerW = kBannerWidth * kPictureScale, bannerH = kBannerHeight * kPictureScale;
        const double badge = kBadgeSize * kPictureScale;
        const double left = (conW - bannerW - kPictureGap - badge) / 2;
        lift().catchTouches(
            *kit::addImage(form(), "assets/register.png", left + bannerW / 2, kPicturesY, bannerW, bannerH));
        lift().catchTouches(*kit::addImage(
            form(), "assets/regis.png", left + bannerW + kPictureGap + badge / 2, kPicturesY, badge, badge));

        kit::addPanel(form(), 300, 180, 20, conW / 2.0, kPanelTop + 90);
        // The phone field and its icon, the row centred on the screen.
        constexpr double kIconAndGap = 40;
        phone_ = kit::addPhoneField(form(), conW / 2.0 + kIconAndGap / 2, kPhoneY);

        // Its right edge on the screen's centre, 70 units below the phone field.
        auto* signup =
            kit::addButton(form(), "สมัครสมาชิก", 0, kPhoneY + 70, kit::formLook(130), [this] { check(); });
        signup->setX(conW / 2.0 - signup->width() / 2);
        lift().addField(*phone_, *signup);
        kit::addFormBackButton(form(),
                               [this] { app_.gotoScene(scene::sclogin, eng::SceneEffect::SlideLeft, 400); });
    }

private:
    void check() {
        app_.clearKeyboardFocus();
        // The phone number is not checked here and not sent: an empty one is taken too.
        std::string idcard = generateIdcard();
        app_.api().check_old_member(
            {{"idcard", idcard}}, [this, idcard](const ApiReply& reply) { checked(reply, idcard); },
            contentGuard());
    }

    void checked(const ApiReply& reply, const std::string& idcard) {
        const CheckOutcome outcome = checkOutcome(reply);
        switch (outcome) {
            case CheckOutcome::OldMember:
            case CheckOutcome::NewUser:
                myapp.member_regis = memberRegisFrom(*reply, outcome, idcard, phone_->text());
                // The answer to a second tap, still on its way, must not fill the record again.
                endContent();
                app_.gotoScene(scene::register_signup, eng::SceneEffect::None, 0);
                break;
            case CheckOutcome::UserPending:
                offerLogin("โปรดติดต่อประชาสัมพันธ์",
                           "รหัสสมาชิกนี้มีการเปิดใช้งานแล้ว ท่านสามารถเข้าใช้งานได้จากปุ่ม เข้าสู่ระบบ ");
                break;
            case CheckOutcome::UserComplete:
                offerLogin("รหัสสมาชิกซ้ำ", "กรุณากรอกรหัสใหม่ หรือให้แน่ใจว่าสมัครแล้ว กรุณาไปที่หน้า ลืมรหัสผ่าน");
                break;
            case CheckOutcome::Nothing:
                // The call layer has shown the offline scene or its alert where one applies.
                break;
        }
    }

    // "OK" only closes the alert; "เข้าสู่ระบบ" opens the login scene.
    void offerLogin(const std::string& title, const std::string& message) {
        MemberApp* app = &app_;
        app_.alert(title, message, {"OK", "เข้าสู่ระบบ"}, [app](int button) {
            if (button == 2) app->gotoScene(scene::sclogin, eng::SceneEffect::None, 0);
        });
    }

    eng::TextField* phone_ = nullptr;
};

}  // namespace

std::unique_ptr<eng::Scene> makeRegisterScene(MemberApp& app) { return std::make_unique<RegisterScene>(app); }

}  // namespace velora
