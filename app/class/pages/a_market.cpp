// class.a_market, the page "a_market": the merchant menu of a service-point member. One
// tile leads to the store's shop, the other scans the code a customer shows to pay in
// stamps; the bottom menu is that of the hub pages.
#include "class/j_function.h"
#include "class/myapp.h"
#include "class/pages/coupon_frame.h"
#include "class/pages/page_frame.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "lib/jvar.h"
#include "member_app.h"

namespace velora::pages {

namespace {

class AMarketPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = newPageGroup(x);
        addPageBackground(*group, top, eng::colors::white);

        const double cy = top + 95;
        // "ร้านค้า" acts as soon as it is touched, as the hub tiles do.
        auto* shop = addTile(*group, "assets/J_cart_module.png", "ร้านค้า", conW * 0.28, cy, "tile:market");
        shop->addTouchListener([this, guard = guard()](const eng::TouchEvent& e) {
            if (e.phase == eng::TouchPhase::Began && guard.alive()) arranger().gotoPage("market");
            return true;
        });
        // The scanner opens when the finger is lifted from the tile it went down on.
        auto* collect =
            addTile(*group, "assets/J_pay_point.png", "หักแสตมป์ลูกค้า", conW * 0.72, cy, "tile:collect");
        collect->addTouchListener([this, collect, guard = guard()](const eng::TouchEvent& e) {
            const eng::Rect box = collect->contentBounds();
            if (e.phase == eng::TouchPhase::Ended && guard.alive() && box.contains(e.x, e.y) &&
                box.contains(e.xStart, e.yStart))
                scanCustomer();
            return true;
        });

        buttom_menu(context(), *group);
        return group;
    }

private:
    eng::Image* addTile(eng::Group& group, const char* icon, const char* caption, double cx, double cy,
                        const char* name) {
        auto* image = group.add<eng::Image>(icon, eng::BaseDir::Resource, 80, 80);
        image->setName(name);
        image->setPosition(cx, cy);
        coupons::addLine(group, caption, cx, cy + 58, conW / 2.0 - 10, 2, 20, eng::colors::black, false,
                         eng::TextAlign::Center);
        return image;
    }

    void scanCustomer() {
        MemberApp* app = &this->app();
        stamps::openScanner(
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
