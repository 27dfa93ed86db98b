// class.a_profile, the page "A_Profile": the profile menu. Four tiles open the page
// "account" in one of its views; only a tile's icon takes the tap, its label does not.
#include "class/j_function.h"
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "lib/jvar.h"
#include "lib/kit/bars.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/scanner.h"
#include "lib/kit/tile_grid.h"
#include "lib/lib_language.h"

namespace velora::pages {

namespace {

class AProfilePage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        // The account view is chosen afresh by a tile on every visit.
        jvar.account_menu.reset();

        auto group = kit::newPageGroup(context(), x);
        kit::addPageBackground(*group, top, eng::colors::white);
        auto* mark = group->add<eng::Image>("assets/J_user_profile.png", eng::BaseDir::Resource, 200, 200);
        mark->setName("watermark");
        mark->setAlpha(0.1);
        mark->setPosition(conW / 2.0 + 60, top + (conH - top) / 2 + 90);

        // Only a tile's icon takes the tap. Half the screen is a tile's column: a longer
        // caption is cut to one line, never run into its neighbour.
        kit::TileGrid grid = kit::kSmallTiles;
        grid.captionLines = 1;
        auto view = [this](int shown) {
            return [this, shown] {
                jvar.account_menu = shown;
                arranger().gotoPage("account");
            };
        };
        kit::addTileGrid(
            *group, top, grid,
            {
                {"assets/J_user_profile.png", dict("menu_accounting"), "tile:1", view(1),
                 kit::TileTouch::Tap},
                {"assets/J_user_password.png", dict("menu_password"), "tile:2", view(2), kit::TileTouch::Tap},
                {"assets/J_user_qrcode.png", "QR-code", "tile:3", view(3), kit::TileTouch::Tap},
                {"assets/J_pay_transfer.png", "QR ผู้แนะนำ", "tile:4", view(4), kit::TileTouch::Tap},
            },
            guard());

        buttom_menu(context(), *group);
        return group;
    }
};

}  // namespace

std::unique_ptr<Page> newAProfile(PageContext& context) { return std::make_unique<AProfilePage>(context); }

}  // namespace velora::pages
