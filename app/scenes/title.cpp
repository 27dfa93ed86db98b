// Scene `title`: the splash that restores a stored session and leads to the main scene,
// or to the login scene.
#include "class/myapp.h"
#include "engine/display.h"
#include "engine/loop.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "member_app.h"
#include "scenes/app_scene.h"
#include "scenes/scene_parts.h"
#include "startup_rules.h"

namespace velora {
namespace {

class TitleScene final : public AppScene {
public:
    using AppScene::AppScene;

protected:
    void build(const nlohmann::json&) override {
        addFullScreenImage(view(), "assets/bg_main.png");
        addImage(view(), "logo.png", conW / 2.0, conH / 2.0 - 60, 100, 100);
        addText(view(), "VELORA APPLICATION", myapp.mainFont, 25, conW / 2.0, conH / 2.0 + 20,
                eng::colors::white);

        auto& loop = app_.loop();
        switch (takeTitleRoad(app_.db())) {
            case TitleRoad::FirstStart:
                road_ = loop.after(
                    1300, [this] { app_.gotoScene(scene::sclogin, eng::SceneEffect::SlideLeft, 1300); },
                    guard());
                break;
            case TitleRoad::Session: {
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
                road_ = loop.after(
                    300, [this] { app_.gotoScene(scene::home, eng::SceneEffect::SlideLeft, 300); }, guard());
                break;
            }
            case TitleRoad::Login:
                road_ = loop.after(
                    1000, [this] { app_.gotoScene(scene::sclogin, eng::SceneEffect::CrossFade, 300); },
                    guard());
                break;
        }
    }

    // When another change (the offline scene) takes the screen first, the road is not taken.
    void leaving() override {
        if (road_) app_.loop().cancel(road_);
        road_ = {};
    }

private:
    eng::TimerId road_;
};

}  // namespace

std::unique_ptr<eng::Scene> makeTitleScene(MemberApp& app) { return std::make_unique<TitleScene>(app); }

}  // namespace velora
