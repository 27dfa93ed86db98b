// Scene `title`: the splash that restores a stored session and leads to the main scene,
// or to the login scene.
#include "class/myapp.h"
#include "engine/display.h"
#include "engine/loop.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/pictures.h"
#include "lib/kit/text.h"
#include "member_app.h"
#include "scenes/app_scene.h"
#include "startup_rules.h"

namespace velora {
namespace {

class TitleScene final : public AppScene {
public:
    using AppScene::AppScene;

protected:
    void build(const nlohmann::json&) override {
        kit::addFullScreenImage(view(), "assets/bg_main.png");
        kit::addImage(view(), "logo.png", conW / 2.0, conH / 2.0 - 60, 100, 100);
        kit::addText(view(), "VELORA APPLICATION", myapp.mainFont, 25, conW / 2.0, conH / 2.0 + 20,
                     eng::colors::white);

        road_ = takeTitleRoad(app_.db());
        if (road_ == TitleRoad::Session) {
            fillMemberInfo(app_.db(), myapp);
            // The reply may come after the main scene is up; it still fills `member`,
            // so it belongs to the app, not to this scene.
            const auto memberId = myapp.MemberInfo.id;
            app_.api().member_info(
                {{"memberid", memberId}},
                [memberId](const ApiReply& reply) {
                    takeMemberProfile(memberId, reply, ProfileCopy::WithLine);
                },
                app_.guard());
        }
    }

    // The splash is built while the change towards it runs, unseen until that change is
    // over (a change without an effect is a cut at its end): its waits count from here, so
    // the member sees it for as long as its road says.
    void shown() override {
        switch (road_) {
            case TitleRoad::FirstStart:
                leaveAfter(1300, scene::sclogin, eng::SceneEffect::SlideLeft, 1300);
                break;
            case TitleRoad::Session:
                leaveAfter(300, scene::home, eng::SceneEffect::SlideLeft, 300);
                break;
            case TitleRoad::Login:
                leaveAfter(1000, scene::sclogin, eng::SceneEffect::CrossFade, 300);
                break;
        }
    }

    // When another change (the offline scene) takes the screen first, the road is not taken.
    void leaving() override {
        if (leave_) app_.loop().cancel(leave_);
        leave_ = {};
    }

private:
    void leaveAfter(eng::Millis wait, const char* next, eng::SceneEffect effect, eng::Millis time) {
        leave_ = app_.loop().after(
            wait, [this, next, effect, time] { app_.gotoScene(next, effect, time); }, guard());
    }

    TitleRoad road_ = TitleRoad::Login;
    eng::TimerId leave_;
};

}  // namespace

std::unique_ptr<eng::Scene> makeTitleScene(MemberApp& app) { return std::make_unique<TitleScene>(app); }

}  // namespace velora
