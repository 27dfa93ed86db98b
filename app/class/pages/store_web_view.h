// The web view of the store web server's pages shown inside the app (the online shop and
// the store's coupon page), and the addresses of those pages.
#pragma once

#include <string>

#include "class/arranger.h"
#include "engine/lifetime.h"
#include "engine/webview.h"

namespace velora::pages {

// A web view of w × h centred on (cx, cy) in `page`, whose events both shopping pages
// report alike: the address visited and the event type on the console, a failed load as
// the alert "Error!" (the page shown stays).
eng::WebView* addStoreWebView(eng::Group& page, PageContext& context, eng::Guard owner, double cx, double cy,
                              double w, double h);
// The store web server's address of `path` (a path with its query).
std::string storePage(PageContext& context, const std::string& path);

}  // namespace velora::pages
