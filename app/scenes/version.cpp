// Scene `version`: the dead end shown when the web service refuses the installed version;
// its store badge opens the app's page in this platform's store.
#include "class/myapp.h"
#include "engine/system.h"
#include "lib/kit/button.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "lib/kit/pictures.h"
#include "lib/kit/text.h"
#include "member_app.h"
#include "scenes/app_scene.h"
#include "scenes/offline_card.h"

namespace velora {
namespace {

class VersionScene final : public AppScene {
public:
    using AppScene::AppScene;

protected:
    void build(const nlohmann::json&) override {
        kit::addBackground(view(), kit::kPageGrey);
        const double cx = conW / 2.0;
        kit::addText(view(), "กรุณาอัพเดทเวอร์ชั่นใหม่", myapp.mainFontBold, 40, cx, 150, kit::kStripGrey);
        kit::addText(view(), "เราไม่หยุดพัฒนา เพื่อนำสิ่งที่ดีที่สุดให้กับคุณ...", myapp.mainFontBold, 22, cx, 195,
                     kit::kStripGrey);
        kit::addText(view(), "เวโลรา ห้างสรรพสินค้า ครบวงจร", myapp.mainFontBold, 25, cx, 225, kit::kStripGrey);

        const bool android = app_.system().platformName() == "android";
        auto* badge = kit::addImage(view(), android ? "assets/en-play.png" : "assets/en-ios.png", cx,
                                    conH / 2.0, 450 / 2.0, 150 / 2.0);
        badge->addTapListener([this, android](const eng::TapEvent&) {
            const auto& cfg = app_.config();
            app_.system().openURL(android ? cfg.store_page_android : cfg.store_page_ios);
            return true;
        });
    }
};

// Scene `offline`: the dead end after a network failure; no retry. With a member session
// kept on the phone it offers the member card, which needs no signal.
class OfflineScene final : public AppScene {
public:
    using AppScene::AppScene;

protected:
    void build(const nlohmann::json&) override {
        kit::addBackground(view(), kit::kPageGrey);
        kit::addText(view(), "ออฟไลน์เซอวิส", myapp.mainFontBold, 40, conW / 2.0, 200, kit::kStripGrey);
        auto* logo = view().add<eng::Image>("logo.png", eng::BaseDir::Resource);
        logo->setScale(0.5, 0.5);
        logo->setPosition(conW / 2.0, 290);
        if (storedMemberCard(app_.db()).stored())
            kit::addButton(view(), "บัตรสมาชิก", conW / 2.0, 420, kit::formLook(200),
                           [this] { app_.gotoScene(scene::offline_card, eng::SceneEffect::None, 0); });
    }
};

}  // namespace

std::unique_ptr<eng::Scene> makeVersionScene(MemberApp& app) { return std::make_unique<VersionScene>(app); }
std::unique_ptr<eng::Scene> makeOfflineScene(MemberApp& app) { return std::make_unique<OfflineScene>(app); }

}  // namespace velora
