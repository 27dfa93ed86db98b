// The referrer QR page of the page "account" (view 4): the store web server's page for
// the member, in a web view under the navigation bar.
#include <algorithm>

#include "class/myapp.h"
#include "class/pages/account_views.h"
#include "class/pages/web_page_events.h"
#include "config.h"
#include "engine/percent_codec.h"
#include "engine/runtime.h"
#include "engine/webview.h"
#include "lib/jvar.h"
#include "member_app.h"

namespace velora::pages::account {

namespace {

// The height the view is given is the screen's less this; on a navigation bar taller
// than the 58 units that figure was made for it would reach under the foot bar, where the
// end of the page could never be seen, so it stops there.
constexpr double kShorterBy = 88;

}  // namespace

void addReferrerPage(eng::Group& page, MemberApp& app, double top) {
    eng::Runtime& runtime = app.runtime();
    if (!runtime.loop || !runtime.http || !runtime.files) return;
    // The page owns the view: once the page is gone its loads are cancelled with it.
    const double height = std::min(conH - kShorterBy, conH - kFootHeight - top);
    auto* view = page.add<eng::WebView>(*runtime.loop, *runtime.http, *runtime.files, conW, height);
    view->setName("referrerPage");
    view->setPictureLimits(runtime.pictureLimits);
    view->setAnchor(0, 0);
    view->setPosition(0, top);
    view->setListener(webPageEvents(app));
    view->request(app.config().store_url +
                  "/velora/qrcode/index.php?idmember=" + eng::urlEncode(jvar.member.ID.value_or("")));
}

}  // namespace velora::pages::account
