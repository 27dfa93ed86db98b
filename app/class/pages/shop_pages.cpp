/*
 * Picks the maker function for the two shop page ids and gives their pages the parts they share:
 * the web view and the addresses it can load. The view's listener runs after addStoreWebView has
 * returned, so it carries what it needs by value: a pointer to the app, which must outlive the
 * view, and the guard of the owner.
 */
#include "class/pages/shop_pages.h"

#include "engine/console.h"
#include "member_app.h"

namespace velora::pages {

namespace {
constexpr std::size_t kMaxShownUrl = 2000;
}  // namespace

PageFactory shopPageFactory(std::string_view pageId) {
    if (pageId == "shop") return newShop;
    if (pageId == "market") return newSMarket;
    return {};
}

eng::WebView* addStoreWebView(eng::Group& page, PageContext& context, eng::Guard owner, double cx, double cy,
                              double w, double h) {
    eng::Runtime& runtime = context.app.runtime();
    auto* view = page.add<eng::WebView>(*runtime.loop, *runtime.http, *runtime.files, w, h);
    view->setName("webview");
    view->setPosition(cx, cy);
    MemberApp* app = &context.app;
    view->setListener([app, owner](const eng::WebViewEvent& event) {
        // The guard comes first: once the owner is gone, an event prints nothing and raises no
        // alert.
        if (!owner.alive()) return;
        // A page's links are the page's own text: one console line each, whatever they hold.
        if (!event.url.empty())
            eng::console::print("You are visiting: " + eng::console::printable(event.url, kMaxShownUrl, "…"));
        if (!event.type.empty()) eng::console::print("The event.type is " + event.type);
        if (event.errorCode) app->alert("Error!", event.errorMessage, {"OK"});
    });
    return view;
}

std::string storePage(PageContext& context, const std::string& path) {
    return context.app.config().store_url + path;
}

}  // namespace velora::pages
