// Scene `offline_card`: the member card a member shows at a counter with no signal, drawn
// from the session the phone keeps (name, member id, old card number) and nothing else: the
// member id as a QR code the phone writes itself and the old card number as Code 39 bars.
// The back key (or "ย้อนกลับ") returns to the offline scene; nothing else opens from here.
#include "scenes/offline_card.h"
#include "class/db.h"
#include "class/myapp.h"
#include "engine/system.h"
#include "lib/code_bars.h"
#include "lib/kit/form.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "lib/kit/text.h"
#include "member_app.h"
#include "scenes/app_scene.h"

namespace velora {

StoredMemberCard storedMemberCard(Db& db) {
    StoredMemberCard card;
    auto nonEmpty = [](std::optional<std::string> value) {
        return value && !value->empty() ? value : std::nullopt;
    };
    card.id = nonEmpty(db.GET_DATA("member_id"));
    card.name = nonEmpty(db.GET_DATA("member_name"));
    card.oldId = nonEmpty(db.GET_DATA("member_oid"));
    return card;
}

namespace {

class OfflineCardScene final : public AppScene {
public:
    using AppScene::AppScene;

protected:
    void build(const nlohmann::json&) override {
        fullBrightness_ = app_.codeBrightness().hold();  // the counter's scanner reads both codes
        kit::addBackground(view(), eng::colors::white);
        const StoredMemberCard card = storedMemberCard(app_.db());
        const double cx = conW / 2.0;
        auto* band = view().add<eng::Rectangle>(conW, 60);
        band->setFill(kit::kStoreRed);
        band->setPosition(cx, 30);
        kit::addText(view(), "บัตรสมาชิก", myapp.mainFontBold, 30, cx, 30, eng::colors::white);
        if (card.name) kit::addText(view(), *card.name, myapp.mainFontBold, 26, cx, 90, kit::kStripGrey);
        if (card.id) codes::addWrittenCode(view(), "qr", *card.id, cx, 240, 220, 240, 24, 20);
        if (card.oldId) {
            kit::addText(view(), "Member Code", myapp.mainFontBold, 20, cx, 385, kit::kStripGrey);
            codes::addCode39(view(), *card.oldId, cx, 440, 300, 70, 30);
        }
        kit::addFormBackButton(view(), [this] { back(); });
        app_.system().addBackListener(
            [this] {
                back();
                return true;
            },
            contentGuard());
    }

    // The scene is kept hidden until it is removed; the codes are gone from the screen then.
    void leaving() override { fullBrightness_ = {}; }
    void destroyed() override { fullBrightness_ = {}; }

private:
    CodeBrightness::Hold fullBrightness_;

    void back() {
        endContent();  // one back, however fast the key and the button come
        app_.gotoScene(scene::offline, eng::SceneEffect::None, 0);
    }
};

}  // namespace

std::unique_ptr<eng::Scene> makeOfflineCardScene(MemberApp& app) {
    return std::make_unique<OfflineCardScene>(app);
}

}  // namespace velora
