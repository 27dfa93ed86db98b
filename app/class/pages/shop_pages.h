// The store web server's pages shown inside the app: the online shop ("shop") and the
// store's coupon page ("market"), each in a web view of its own. The page manager asks
// shopPageFactory for their page ids.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "class/arranger.h"
#include "engine/lifetime.h"
#include "engine/webview.h"

namespace velora::pages {

std::unique_ptr<Page> newShop(PageContext& context);
std::unique_ptr<Page> newSMarket(PageContext& context);

// The factory of a shopping page id; an empty function for any other id.
PageFactory shopPageFactory(std::string_view pageId);

// A web view of w × h centred on (cx, cy) in `page`, whose events both shopping pages
// report alike: the address visited and the event type on the console, a failed load as
// the alert "Error!" (the page shown stays).
eng::WebView* addStoreWebView(eng::Group& page, PageContext& context, eng::Guard owner, double cx, double cy,
                              double w, double h);

// The store web server's address of `path` (a path with its query).
std::string storePage(PageContext& context, const std::string& path);

}  // namespace velora::pages
