// The logout steps every logout route runs (the side menu, the bottom menu, the stamp
// redemption list), and the confirmation question that leads to them.
#pragma once

namespace velora {

class MemberApp;

enum class LogoutRoute {
    SideMenu,         // console line, then the from-right change to `logout`
    BottomMenu,       // no console line, zoom-out-in-fade
    StampRedemption,  // console line, zoom-out-in-fade
};

// Deletes the downloaded pictures in the documents directory ("jpg", then "png") and the
// member picture in the caches directory, deletes the keys "username", "token",
// "member_id", "member_name" and "member_token" in that order, and goes to the scene
// `logout` over 400 ms. The member's values in memory go too (forgetMember), so nothing of
// theirs reaches the next member; the picture cache stays.
void runLogoutSteps(MemberApp& app, LogoutRoute route);

// The alert titled with the phrase "warning", message "do_you_want_to_logout", buttons
// "yes" and "cancel"; "yes" runs the logout steps of `route`, "cancel" does nothing.
void confirmLogout(MemberApp& app, LogoutRoute route);

}  // namespace velora
