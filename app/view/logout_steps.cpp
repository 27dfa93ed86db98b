/*
 * Asks the member, then ends the session: a "yes" in confirmLogout() leads to runLogoutSteps(),
 * which clears files, stored keys and memory before changing the scene.
 */
#include "view/logout_steps.h"

#include "class/db.h"
#include "class/myapp.h"
#include "engine/console.h"
#include "engine/files.h"
#include "engine/scene.h"
#include "lib/jvar.h"
#include "lib/lib_language.h"
#include "lib/lib_util.h"
#include "member_app.h"
#include "startup_rules.h"

namespace velora {

void runLogoutSteps(MemberApp& app, LogoutRoute route) {
    if (route != LogoutRoute::BottomMenu) eng::console::print("ออกจากระบอบ");
    if (eng::Files* files = app.runtime().files) {
        removeFileInDir(*files, "jpg", "");
        removeFileInDir(*files, "png", "");
        // The file name is held in `myapp`, so this must come before forgetMember().
        if (!myapp.avatar.empty()) files->remove(myapp.avatar, eng::BaseDir::Caches);
    }
    for (const char* key : {"username", "token", "member_id", "member_name", "member_token"})
        app.db().DEL_DATA(key);
    forgetMember(myapp, jvar);
    const auto effect =
        route == LogoutRoute::SideMenu ? eng::SceneEffect::FromRight : eng::SceneEffect::ZoomOutInFade;
    app.gotoScene(scene::logout, effect, 400);
}

void confirmLogout(MemberApp& app, LogoutRoute route) {
    MemberApp* a = &app;
    app.alert(dict("warning"), dict("do_you_want_to_logout"), {dict("yes"), dict("cancel")},
              [a, route, guard = app.guard()](int button) {
                  if (guard.alive() && button == 1) runLogoutSteps(*a, route);
              });
}

}  // namespace velora
