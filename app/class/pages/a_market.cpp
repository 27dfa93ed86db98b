// class.a_market, the page "a_market": the merchant menu of a service-point member. One
// tile leads to the store's shop, the other scans the code a customer shows to pay in
// stamps; the bottom menu is that of the hub pages.
#include "class/j_function.h"
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "lib/jvar.h"
#include "lib/kit/bars.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/scanner.h"
#include "lib/kit/tile_grid.h"
#include "member_app.h"

namespace velora::pages {

namespace {

class AMarketPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        kit::addPageBackground(*group, top, eng::colors::white);

        // "ร้านค้า" acts as soon as it is touched, as the hub tiles do; the scanner opens
        // when the finger is lifted from the tile it went down on.
        kit::TileGrid grid = kit::kLargeTiles;
        grid.captionLines = 2;
        kit::addTileGrid(
            *group, top, grid,
            {
                {"assets/J_cart_module.png", "ร้านค้า", "tile:market", kit::linkTo(context(), "market")},
                {"assets/J_pay_point.png", "หักแสตมป์ลูกค้า", "tile:collect", [this] { scanCustomer(); },
                 kit::TileTouch::Release},
            },
            guard());

        buttom_menu(context(), *group);
        return group;
    }

private:
    void scanCustomer() {
        MemberApp* app = &this->app();
        kit::openScanner(
            runtime(),
            [this](const std::string& text) {
                jvar.market_get_qr = text;
                arranger().gotoPage("market_transfer");
            },
            [app](const eng::ScanError&) { app->alert("ยกเลิก : ", "ยกเลิกโดยผู้ใช้", {"OK"}); }, guard());
    }
};

}  // namespace

std::unique_ptr<Page> newAMarket(PageContext& context) { return std::make_unique<AMarketPage>(context); }

}  // namespace velora::pages
