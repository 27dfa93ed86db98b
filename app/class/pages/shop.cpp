// class.shop, the page "shop": the store's online shop in a web view, opened at the
// member's own first page, with the basket in the navigation bar and a row of shop buttons
// along the bottom that open the shop's order pages in the same view. The member leaves
// through the side menu: no back button, no bottom menu.
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "class/pages/store_web_view.h"
#include "engine/percent_codec.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "lib/kit/tile_grid.h"

namespace velora::pages {

namespace {

// The order pages carry no member id: the shop knows the member from its first page.
std::string orderPage(const std::string& pg) { return "/velora/shop/order/index.php?pg=" + pg; }

class ShopPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        kit::addPageBackground(*group, top - 2, kit::kShopGround);

        // The footer lies under the web view, as under a phone's own web view, which is
        // always drawn over the app's pictures.
        auto* footer = group->add<eng::Image>("assets/footer-bg.png", eng::BaseDir::Resource, conW, 100);
        footer->setPosition(conW / 2.0, conH - 100);

        view_ = addStoreWebView(*group, context(), guard(), conW / 2.0, conH / 2.0 + 10, conW, conH - 110);
        const std::string uid = eng::urlEncode(myapp.MemberInfo.id.value_or(""));
        view_->request(storePage(context(), "/velora/shop/index.php?uid=" + uid + "&act=eco"));

        auto* basket = group->add<eng::Image>("assets/basket.png", eng::BaseDir::Resource, 30, 30);
        basket->setName("shop:basket");
        basket->setPosition(conW - 10 - 15, 39);
        basket->addTouchListener([open = openOrderPage("cart")](const eng::TouchEvent& e) {
            if (e.phase == eng::TouchPhase::Began) open();
            return true;
        });

        struct ShopButton {
            double slot;  // the centre in eighths of the screen width
            const char* picture;
            const char* caption;
            const char* pg;
        };
        static constexpr ShopButton buttons[] = {
            {1, "assets/xhome.png", "ร้านค้า", "home"},
            {2.5, "assets/xpreorder.png", "จองสินค้า", "preorder"},
            {4, "assets/basket.png", "ตะกร้า", "cart"},
            {5.5, "assets/tag.png", "ติดตามสินค้า", "tag"},
            {7, "assets/history.png", "ประวัติ", "history"},
        };
        // Each is a tile: its caption answers a touch as its picture does.
        for (const auto& b : buttons) {
            const double cx = conW / 8.0 * b.slot;
            kit::addTile(*group, {b.picture, b.caption, std::string("shop:") + b.pg, openOrderPage(b.pg)}, cx,
                         conH - 29, 26, 26, {19, 14}, guard());
        }
        return group;
    }

private:
    // Makes the web view open the order page `pg`, while the page lives.
    std::function<void()> openOrderPage(const std::string& pg) {
        return [this, guard = guard(), pg] {
            if (guard.alive()) view_->request(storePage(context(), orderPage(pg)));
        };
    }

    eng::WebView* view_ = nullptr;  // owned by the page's group
};

}  // namespace

std::unique_ptr<Page> newShop(PageContext& context) { return std::make_unique<ShopPage>(context); }

}  // namespace velora::pages
