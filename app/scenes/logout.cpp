// Scene `logout`: every logout passes through it on the way back to the login scene; once
// it is hidden the main scene is destroyed with its page manager.
#include "engine/loop.h"
#include "member_app.h"
#include "scenes/app_scene.h"

namespace velora {
namespace {

class LogoutScene final : public AppScene {
public:
    explicit LogoutScene(MemberApp& app) : AppScene(app, WhenHidden::Keep) {}

protected:
    void build(const nlohmann::json&) override {
        app_.setStatusBarHidden(true);
        // The routes here have deleted these already; deleting again is harmless.
        app_.db().DEL_DATA("member_token");
        app_.db().DEL_DATA("member_name");
        app_.db().DEL_DATA("member_id");
        app_.loop().after(
            1000, [this] { app_.gotoScene(scene::sclogin, eng::SceneEffect::FromRight, 400); }, guard());
    }
    void hidden() override { manager().removeScene(scene::home); }
};

}  // namespace

std::unique_ptr<eng::Scene> makeLogoutScene(MemberApp& app) { return std::make_unique<LogoutScene>(app); }

}  // namespace velora
