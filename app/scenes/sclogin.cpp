// Scene `sclogin`: the "intro" slideshow (or the static background), the login form with
// its keyboard lift, the links to recovery and registration, and the login itself.
#include <vector>

#include "class/myapp.h"
#include "engine/console.h"
#include "engine/files.h"
#include "engine/keyboard_lift.h"
#include "engine/loop.h"
#include "engine/native.h"
#include "engine/stage.h"
#include "engine/transition.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/kit/form_lift.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "lib/kit/pictures.h"
#include "lib/kit/text.h"
#include "lib/lib_language.h"
#include "lib/server_numbers.h"
#include "member_app.h"
#include "scenes/app_scene.h"
#include "startup_rules.h"

namespace velora {
namespace {

constexpr eng::Millis kSlideInterval = 9000;
constexpr eng::Millis kSlideFade = 200;
constexpr double kSwipeBack = 50;

class LoginScene final : public AppScene {
public:
    using AppScene::AppScene;

protected:
    void build(const nlohmann::json&) override {
        addLiftingForm({.distance = kit::kLoginLift});
        // Nothing shows until the "intro" list has answered.
        app_.api().GetImageUrl(
            {{"module", "intro"}}, [this](const ApiReply& reply) { buildContent(reply); }, contentGuard());
    }

    void leaving() override { stopSlideshow(); }

private:
    // ---- background ----

    void buildContent(const ApiReply& reply) {
        takesFocusAway(kit::addGroundBelowFoot(form()));
        if (!reply || jr::hasStatus(*reply)) {
            staticBackground(false);
        } else if (reply->is_array() && !reply->empty() && pictureCached((*reply)[0])) {
            slideshow(*reply);
        } else {
            staticBackground(true);
        }
        buildForm();
    }

    std::optional<std::string> pictureName(const nlohmann::json& record) const {
        auto id = jr::asText(record, "id");
        if (!id) return std::nullopt;
        return *id + ".png";
    }
    bool pictureCached(const nlohmann::json& record) const {
        auto name = pictureName(record);
        return name && app_.files().exists(*name, eng::BaseDir::Temporary);
    }

    void staticBackground(bool logoOnTop) {
        takesFocusAway(kit::addFullScreenImage(form(), "assets/bg.png"));
        if (logoOnTop) {
            takesFocusAway(kit::addImage(form(), "logo.png", conW / 2.0, 80, 100, 100));
            kit::addImage(form(), "assets/velora.png", conW / 2.0, 135 + 175, conW, 350);
        } else {
            kit::addImage(form(), "assets/velora.png", conW / 2.0, 20 + 175, conW, 350);
            takesFocusAway(kit::addImage(form(), "logo.png", conW / 2.0, 170, 100, 100));
        }
    }

    void slideshow(const nlohmann::json& list) {
        slides_.clear();
        for (const auto& record : list) {
            if (!pictureCached(record)) continue;  // a picture missing now is left out
            auto* image = kit::addFullScreenImage(form(), *pictureName(record), eng::BaseDir::Temporary);
            image->setVisible(false);
            image->addTouchListener([this](const eng::TouchEvent& e) { return slideTouch(e); });
            slides_.push_back(image);
        }
        showSlide(0);
        if (slides_.size() > 1) {
            slideTimer_ = app_.loop().every(
                kSlideInterval, 0, [this](int) { showSlide((current_ + 1) % slides_.size()); },
                contentGuard());
        }
    }

    // The other slides vanish at once and only the new one fades in. Running fades are cancelled
    // first, since one left over from a quick swipe would go on changing the alpha set here. An
    // index past the end, as with no slides, changes nothing.
    void showSlide(std::size_t index) {
        if (index >= slides_.size()) return;
        current_ = index;
        for (std::size_t i = 0; i < slides_.size(); ++i) {
            if (i == index) continue;
            app_.transitions().cancelAll(*slides_[i]);
            slides_[i]->setVisible(false);
        }
        auto* shown = slides_[index];
        app_.transitions().cancelAll(*shown);
        shown->setAlpha(0);
        shown->setVisible(true);
        app_.transitions().to(*shown, eng::Tween().alpha(1).time(kSlideFade));
    }

    // Clearing the id lets a touch, the login and leaving the scene each call this in turn; later
    // calls find nothing to cancel.
    void stopSlideshow() {
        if (slideTimer_) app_.loop().cancel(slideTimer_);
        slideTimer_ = {};
    }

    // A touch down only drops the keyboard. Its release ends the automatic change, and from then
    // on the member pages by hand: 50 or more to the right goes back, anything else, a plain tap
    // included, goes forward. From x 100, a release at 150 goes back and one at 149 forward.
    bool slideTouch(const eng::TouchEvent& e) {
        if (e.phase == eng::TouchPhase::Began) {
            app_.clearKeyboardFocus();
        } else if (e.phase == eng::TouchPhase::Ended) {
            stopSlideshow();
            // Adding n before subtracting keeps the unsigned index from wrapping below zero: with
            // 3 slides, going back from 0 gives (0 + 3 - 1) % 3 = 2.
            std::size_t n = slides_.size();
            if (e.x - e.xStart >= kSwipeBack)
                showSlide((current_ + n - 1) % n);
            else
                showSlide((current_ + 1) % n);
        }
        return true;
    }

    // A touch on the background, the bars or the logo takes the keyboard away.
    void takesFocusAway(eng::Node* node) { lift().catchTouches(*node); }

    // ---- form ----

    void buildForm() {
        const auto white = eng::colors::white;
        auto* bottomBar = form().add<eng::Rectangle>(conW, 130);
        bottomBar->setPosition(conW / 2.0, conH - 65);
        bottomBar->setFill(kit::kLoginBar);
        takesFocusAway(bottomBar);
        auto* linkBar = form().add<eng::Rectangle>(210, 30);
        linkBar->setPosition(conW - 105, conH - 130 - 15);
        linkBar->setFill(kit::kLoginLinkBar);
        takesFocusAway(linkBar);

        username_ = addField(conH - 95, "assets/login.png", dict("user"), false);
        password_ = addField(conH - 50, "assets/password.png", dict("password"), true);

        auto* forgot = kit::addText(form(), dict("forgot_password"), myapp.mainFontBold, 17, conW - 160,
                                    conH - 145, white);
        forgot->addTouchListener([this](const eng::TouchEvent& e) {
            if (e.phase == eng::TouchPhase::Began)
                app_.gotoScene(scene::forgot_password, eng::SceneEffect::SlideLeft, 300);
            return true;
        });
        kit::addText(form(), "|", myapp.mainFontBold, 17, conW - 105, conH - 145, white);
        auto* signup =
            kit::addText(form(), "สมัครสมาชิก", myapp.mainFontBold, 17, conW - 55, conH - 145, white);
        signup->addTouchListener([this](const eng::TouchEvent& e) {
            if (e.phase == eng::TouchPhase::Ended) {
                app_.gotoScene(scene::register_, eng::SceneEffect::None, 0);
                app_.clearKeyboardFocus();
            }
            return true;
        });

        auto* button = form().add<eng::RoundedRect>(70, 80, 6);
        button->setPosition(conW - 47, conH - 72);
        button->setFill(kit::kStoreRed);
        button->setName("btn_login");
        auto* label =
            kit::addText(form(), dict("btn_login"), myapp.mainFontBold, 18, conW - 47, conH - 72, white);
        label->setBox(66, 0);
        label->setAlign(eng::TextAlign::Center);
        // Either field lifts the form until the button under them clears the keyboard.
        for (eng::TextField* field : {username_, password_}) lift().addField(*field, *button);
        for (eng::Node* n : {static_cast<eng::Node*>(button), static_cast<eng::Node*>(label)})
            n->addTouchListener([this, button](const eng::TouchEvent& e) { return buttonTouch(*button, e); });

        auto* version = kit::addText(form(), "v." + myapp.version, myapp.mainFont, 14, conW - 4, conH - 8,
                                     kit::kLoginFaintText);
        version->setAnchor(1, 0.5);
    }

    eng::TextField* addField(double cy, const char* icon, const std::string& placeholder, bool secure) {
        kit::addImage(form(), icon, 22, cy, 24, 24);
        auto* field = form().add<eng::TextField>(192, 30);
        field->setPosition(40 + 100, cy);
        field->setPlaceholder(placeholder);
        field->setFont(myapp.mainFontBold, 14);
        field->setSecure(secure);
        return field;
    }

    // The touch is held from its start, so its end still arrives here after the finger has slid
    // off. That end restores the look and frees the touch in either case, but login runs only for
    // a release inside the bounds, not for a cancelled touch.
    bool buttonTouch(eng::Node& button, const eng::TouchEvent& e) {
        if (e.phase == eng::TouchPhase::Began) {
            app_.stage().setFocus(e.target, e.id);
            button.setAlpha(0.7);
        } else if (e.phase == eng::TouchPhase::Ended || e.phase == eng::TouchPhase::Cancelled) {
            button.setAlpha(1);
            app_.stage().setFocus(nullptr, e.id);
            if (e.phase == eng::TouchPhase::Ended && button.contentBounds().contains(e.x, e.y)) login();
        }
        return true;
    }

    // ---- login ----

    void login() {
        app_.clearKeyboardFocus();
        Db& db = app_.db();
        app_.api().login(
            {{"username", username_->text()},
             {"password", password_->text()},
             {"token", db.GET_DATA("member_token")}},
            [this](const ApiReply& reply) { loginReply(reply); }, contentGuard());
    }

    void loginReply(const ApiReply& reply) {
        if (!reply) return;  // undecodable: the call layer has said so; nothing is stored
        const nlohmann::json* info = jr::record(*reply, "memberinfo");
        // A "success" without a member id that can be one (a text of printable characters,
        // or a whole number) cannot open a session.
        auto id = info ? memberIdText(*info, "id") : std::nullopt;
        if (!jr::statusIs(*reply, "success") || !id) {
            app_.alert(dict("wrong_data"), dict(kLoginFailureKey), {"OK"});
            return;
        }
        Db& db = app_.db();
        // A stored session of another member (left by an earlier install, say) must not
        // open for this one: the reply's session replaces it.
        const auto stored = db.GET_DATA("member_id");
        if (!stored || *stored != *id) {
            db.SET_DATA("member_id", *id);
            db.SET_DATA("member_name", jr::asText(*info, "name"));
            db.SET_DATA("member_CusType", jr::asText(*info, "CusType"));
            std::string token = drawSessionToken();
            eng::console::print(sessionTokenLine(token));
            db.SET_DATA("member_token", token);
            fillMemberInfo(db, myapp);
            MemberApp* app = &app_;
            const auto memberId = myapp.MemberInfo.id;
            app_.api().member_info(
                {{"memberid", memberId}},
                [app, memberId](const ApiReply& r) { memberInfoReply(*app, memberId, r); }, app_.guard());
        } else {
            fillMemberInfo(db, myapp);
        }
        stopSlideshow();
        view().clear();
        endContent();
        app_.gotoScene(scene::home, eng::SceneEffect::FromRight, 400);
    }

    // Static, because the scene may be gone when the reply comes. A null from takeMemberProfile
    // means the reply failed, has no record or belongs to a member no longer logged in; then
    // nothing is stored.
    static void memberInfoReply(MemberApp& app, const std::optional<std::string>& memberId,
                                const ApiReply& reply) {
        const nlohmann::json* info = takeMemberProfile(memberId, reply, ProfileCopy::WithoutLine);
        if (!info) return;
        app.db().SET_DATA("member_oid", jr::asText(*info, "OldID"));
        const auto& m = jvar.member;
        const std::pair<const char*, const OptText*> shown[] = {{"ID", &m.ID},
                                                                {"IDCard", &m.IDCard},
                                                                {"OldID", &m.OldID},
                                                                {"Username", &m.Username},
                                                                {"Email", &m.Email},
                                                                {"Name", &m.Name},
                                                                {"Phone", &m.Phone},
                                                                {"Address1", &m.Address1},
                                                                {"Address2", &m.Address2},
                                                                {"Address3", &m.Address3},
                                                                {"Address4", &m.Address4},
                                                                {"Address5", &m.Address5}};
        for (const auto& [name, value] : shown)
            eng::console::print(std::string("member.") + name + " = " + value->value_or(""));
    }

    eng::TextField* username_ = nullptr;
    eng::TextField* password_ = nullptr;
    // Holds only the pictures that were cached, so an index here need not match the position in
    // the reply's list.
    std::vector<eng::Image*> slides_;
    std::size_t current_ = 0;
    eng::TimerId slideTimer_;
};

}  // namespace

std::unique_ptr<eng::Scene> makeLoginScene(MemberApp& app) { return std::make_unique<LoginScene>(app); }

}  // namespace velora
