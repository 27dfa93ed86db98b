// class.account, the page "account": one view of the member card, chosen by the profile
// menu through `account_menu`, above a dark red foot bar whose "เมนู" leads back to the
// profile menu. Any other value of `account_menu` shows only the background and the bar.
#include <memory>

#include "class/myapp.h"
#include "class/pages/account_views.h"
#include "class/pages/pages.h"
#include "lib/jvar.h"
#include "lib/kit/button.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "member_app.h"

namespace velora::pages {

namespace {

class AccountPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        auto* background = kit::addPageBackground(*group, top, eng::colors::white);

        switch (jvar.account_menu.value_or(0)) {
            case 1:
                account::addMemberDetails(*group, app());
                break;
            case 2:
                form_ = std::make_unique<account::PasswordForm>(app());
                form_->build(*group, *background, guard());
                break;
            case 3:
                account::addMemberQrCode(*group, app(), guard());
                break;
            case 4:
                account::addReferrerPage(*group, app(), top);
                break;
            default:
                break;
        }

        addFootBar(*group);
        return group;
    }

private:
    void addFootBar(eng::Group& page) {
        auto* bar = page.add<eng::Group>();
        bar->setName("footBar");
        auto* fill = bar->add<eng::Rectangle>(conW, account::kFootHeight);
        fill->setAnchor(0, 0);
        fill->setPosition(0, conH - account::kFootHeight);
        fill->setFill(kit::kStoreRed);
        fill->setHitTestable(true);
        kit::addButton(
            *bar, "เมนู", 5 + 40, conH - 2.5 - 12.5, 80, 25, kit::kFootButton,
            [this, guard = guard()] {
                if (guard.alive()) arranger().gotoPage("A_Profile");
            },
            4, 17);
    }

    std::unique_ptr<account::PasswordForm> form_;
};

}  // namespace

std::unique_ptr<Page> newAccount(PageContext& context) { return std::make_unique<AccountPage>(context); }

}  // namespace velora::pages
