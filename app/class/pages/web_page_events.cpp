#include "class/pages/web_page_events.h"

#include "engine/console.h"
#include "member_app.h"

namespace velora::pages {

namespace {
// A page's links are the page's own text: one console line each, whatever they hold.
constexpr std::size_t kMaxShownUrl = 2000;
}  // namespace

eng::WebViewListener webPageEvents(MemberApp& app, eng::Guard owner) {
    return [app = &app, owner](const eng::WebViewEvent& e) {
        if (!owner.alive()) return;
        if (!e.url.empty())
            eng::console::print("You are visiting: " + eng::console::printable(e.url, kMaxShownUrl, "…"));
        if (!e.type.empty()) eng::console::print("The event.type is " + e.type);
        if (e.errorCode) app->alert("Error!", e.errorMessage, {"OK"});
    };
}

}  // namespace velora::pages
