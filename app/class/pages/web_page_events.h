// What the app's web-view pages do with their web view's events: an address and an event
// type go to the console, a load error becomes the alert "Error!" with the platform's
// message (the page shown stays). The same on every page that shows a store web page.
#pragma once

#include "engine/lifetime.h"
#include "engine/webview.h"

namespace velora {
class MemberApp;
}

namespace velora::pages {

// Events that arrive once `owner` is gone (the page left) do nothing.
eng::WebViewListener webPageEvents(MemberApp& app, eng::Guard owner = {});

}  // namespace velora::pages
