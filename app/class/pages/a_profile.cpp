// class.a_profile, the page "A_Profile": the profile menu. Four tiles open the page
// "account" in one of its views; only a tile's icon takes the tap, its label does not.
#include "class/j_function.h"
#include "class/myapp.h"
#include "class/pages/page_frame.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "lib/jvar.h"
#include "lib/lib_language.h"

namespace velora::pages {

namespace {

class AProfilePage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        // The account view is chosen afresh by a tile on every visit.
        jvar.account_menu.reset();

        auto group = newPageGroup(x);
        addPageBackground(*group, top, eng::colors::white);
        auto* mark = group->add<eng::Image>("assets/J_user_profile.png", eng::BaseDir::Resource, 200, 200);
        mark->setName("watermark");
        mark->setAlpha(0.1);
        mark->setPosition(conW / 2.0 + 60, top + (conH - top) / 2 + 90);

        struct Tile {
            const char* icon;
            std::string caption;
            int view;
        };
        const Tile tiles[] = {
            {"assets/J_user_profile.png", dict("menu_accounting"), 1},
            {"assets/J_user_password.png", dict("menu_password"), 2},
            {"assets/J_user_qrcode.png", "QR-code", 3},
            {"assets/J_pay_transfer.png", "QR ผู้แนะนำ", 4},
        };
        for (int i = 0; i < 4; ++i) {
            const Tile& tile = tiles[i];
            const double cx = i % 2 == 0 ? conW * 0.28 : conW * 0.72;
            const double cy = top + 80 + (i / 2) * 130;
            auto* icon = group->add<eng::Image>(tile.icon, eng::BaseDir::Resource, 60, 60);
            icon->setName("tile:" + std::to_string(tile.view));
            icon->setPosition(cx, cy);
            const int view = tile.view;
            icon->addTapListener([this, guard = guard(), view](const eng::TapEvent&) {
                if (!guard.alive()) return false;
                jvar.account_menu = view;
                arranger().gotoPage("account");
                return true;
            });
            auto* label = stamps::addLabel(*group, tile.caption, cx, cy + 48, 20, eng::colors::black, false,
                                           eng::TextAlign::Center);
            // Half the screen is a tile's column: a longer phrase is cut, never run into
            // its neighbour.
            label->fitLines(conW / 2.0 - 10, 1);
        }

        buttom_menu(context(), *group);
        return group;
    }
};

}  // namespace

std::unique_ptr<Page> newAProfile(PageContext& context) { return std::make_unique<AProfilePage>(context); }

}  // namespace velora::pages
