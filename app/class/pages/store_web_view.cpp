/*
 * Adds a web view to a page with the app's shared event handling attached; it loads no address
 * itself.
 */
#include "class/pages/store_web_view.h"

#include "class/pages/web_page_events.h"
#include "member_app.h"

namespace velora::pages {

eng::WebView* addStoreWebView(eng::Group& page, PageContext& context, eng::Guard owner, double cx, double cy,
                              double w, double h) {
    eng::Runtime& runtime = context.app.runtime();
    auto* view = page.add<eng::WebView>(*runtime.loop, *runtime.http, *runtime.files, w, h);
    view->setName("webview");
    view->setPictureLimits(runtime.pictureLimits);
    view->setPosition(cx, cy);
    view->setListener(webPageEvents(context.app, std::move(owner)));
    return view;
}

std::string storePage(PageContext& context, const std::string& path) {
    // Plain joining: config.cpp strips trailing slashes from store_url, so `path` must bring its
    // own leading "/".
    return context.app.config().store_url + path;
}

}  // namespace velora::pages
