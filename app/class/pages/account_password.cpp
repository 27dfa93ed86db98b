// The change of password of the page "account" (view 2). Nothing is checked on the phone:
// what was typed goes to `change_pwd` as it is and the server decides. The passwords are
// neither printed nor kept: the fields are emptied after every reply.
#include "class/myapp.h"
#include "class/pages/account_views.h"
#include "engine/native.h"
#include "lib/json_read.h"
#include "lib/kit/button.h"
#include "lib/kit/one_request.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "lib/kit/pictures.h"
#include "lib/kit/text.h"
#include "lib/lib_api.h"
#include "lib/lib_language.h"
#include "member_app.h"

namespace velora::pages::account {

namespace {

constexpr double kFieldWidth = 250;
constexpr double kFieldHeight = 35;
constexpr double kFieldCentres[] = {220, 260, 300};
constexpr double kButtonTop = 340;
constexpr double kButtonHeight = 35;
// Its right edge on the screen's centre, its left edge under the fields' left edge.
constexpr double kButtonWidth = conW / 2.0 - (conW - kFieldWidth) / 2;

}  // namespace

PasswordForm::PasswordForm(MemberApp& app) : app_(app), lift_(app.runtime(), {}) {}

void PasswordForm::build(eng::Group& page, eng::Node& background, eng::Guard owner) {
    owner_ = std::move(owner);
    lift_.setGroup(page);
    lift_.catchTouches(background);
    lift_.catchTouches(*kit::addGroundBelowFoot(page));
    addMemberHeading(page, app_);

    const char* placeholders[] = {"password", "newpassword", "re-newpassword"};
    for (int i = 0; i < 3; ++i) {
        auto* field = page.add<eng::TextField>(kFieldWidth, kFieldHeight);
        field->setName(std::string("passwordField:") + placeholders[i]);
        field->setPosition(conW / 2.0, kFieldCentres[i]);
        field->setPlaceholder(dict(placeholders[i]));
        field->setFont(myapp.mainFontBold, 18);
        field->setSecure(true);
        fields_[static_cast<std::size_t>(i)] = field;
    }

    auto* button = kit::addButton(
        page, "เปลี่ยนรหัส", conW / 2.0 - kButtonWidth / 2, kButtonTop + kButtonHeight / 2, kButtonWidth,
        kButtonHeight, kit::kFootButton, [this] { send(); }, 2, 20);
    button->setName("changePassword");
    // The form rises only as far as the button under the fields needs, so the page's top
    // edge stays below the navigation bar's title and menu button.
    for (eng::TextField* field : fields_) lift_.addField(*field, *button);
}

void PasswordForm::send() {
    // The change on its way answers first. The verdict is shown even when the member has
    // left the page meanwhile: whether the password changed is worth knowing wherever they
    // are. The fields go with the page.
    MemberApp* app = &app_;
    auto toEmpty = fields_;
    request_.send(
        [this](ApiCallback answer) {
            app_.clearKeyboardFocus();  // the form comes down for the verdict
            app_.api().change_pwd({{"memberid", myapp.MemberInfo.id},
                                   {"oldpwd", fields_[0]->text()},
                                   {"newpwd1", fields_[1]->text()},
                                   {"newpwd2", fields_[2]->text()}},
                                  std::move(answer));
        },
        [app, toEmpty, owner = owner_](const ApiReply& reply) {
            // Only "success" says the password changed: a reply that could not be read (its
            // own alert is beneath) leaves the member told it did not.
            if (kit::succeeded(reply))
                app->alert("Complete", "อัพเดทข้อมูลเรียบร้อยแล้ว", {"ok"});
            else
                app->alert("error", "กรอกข้อมูลไม่ถูกต้อง", {"ok"});
            if (!owner.alive()) return;
            for (auto* field : toEmpty) field->setText("");
        });
}

}  // namespace velora::pages::account
