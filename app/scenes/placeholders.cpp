// Scenes `register` and `forgot_password`, reached from the login scene: for now they show
// their title and a way back; the registration and recovery forms come later.
#include "class/myapp.h"
#include "lib/lib_language.h"
#include "member_app.h"
#include "scenes/app_scene.h"
#include "scenes/scene_parts.h"

namespace velora {
namespace {

class PlaceholderScene final : public AppScene {
public:
    PlaceholderScene(MemberApp& app, std::string title) : AppScene(app), title_(std::move(title)) {}

protected:
    void build(const nlohmann::json&) override {
        addBackground(view(), kLightGrey);
        addText(view(), title_, myapp.mainFontBold, 30, conW / 2.0, 120, kDarkGrey);
        auto* back =
            addText(view(), "< " + dict("btn_login"), myapp.mainFontBold, 22, conW / 2.0, 200, kAppRed);
        back->addTapListener([this](const eng::TapEvent&) {
            app_.gotoScene(scene::sclogin, eng::SceneEffect::SlideRight, 300);
            return true;
        });
    }

private:
    std::string title_;
};

}  // namespace

std::unique_ptr<eng::Scene> makeForgotPasswordScene(MemberApp& app) {
    return std::make_unique<PlaceholderScene>(app, dict("forgot_password"));
}

}  // namespace velora
