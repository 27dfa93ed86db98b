#include "class/pages/web_page_events.h"

#include "engine/console.h"
#include "member_app.h"

namespace velora::pages {

eng::WebViewListener webPageEvents(MemberApp& app) {
    MemberApp* shown = &app;
    return [shown](const eng::WebViewEvent& e) {
        if (e.errorCode) {
            shown->alert("Error!", e.errorMessage, {"OK"});
            return;
        }
        if (!e.url.empty()) eng::console::print("You are visiting: " + e.url);
        if (!e.type.empty()) eng::console::print("The event.type is " + e.type);
    };
}

}  // namespace velora::pages
