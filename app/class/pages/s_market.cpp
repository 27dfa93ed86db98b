// class.s_market, the page "market": the store's coupon page in a web view over the page,
// above the back bar, whose "ย้อนกลับ" always leads to the vouchers hub, whichever menu
// opened the page.
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "class/pages/store_web_view.h"
#include "lib/kit/bars.h"
#include "lib/kit/page_frame.h"

namespace velora::pages {

namespace {

class SMarketPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        kit::addPageBackground(*group, top, eng::colors::white);
        const double height = conH - kit::kBackBarHeight - top;
        auto* view = addStoreWebView(*group, context(), guard(), conW / 2.0, top + height / 2, conW, height);
        view->request(storePage(context(), "/velora/coupon"));
        kit::addBottomBar(*group, context(), "a_vouchers", kit::kBackBarHeight, 80, 25, 17);
        return group;
    }
};

}  // namespace

std::unique_ptr<Page> newSMarket(PageContext& context) { return std::make_unique<SMarketPage>(context); }

}  // namespace velora::pages
