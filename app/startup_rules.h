// The decisions of start-up and login, apart from any drawing: where the version reply
// leads, what a push notification shows, which road the splash scene takes, and the
// session keys a login stores and reads back.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/jvar.h"
#include "lib/lib_api.h"

namespace velora {

class Db;
struct MyApp;

// CheckVersion's reply table.
enum class VersionOutcome {
    Title,    // "success" and Staus the JSON number 1
    Version,  // "success" and Staus 0, or any other reply (failure record, no record)
    Stay,     // "success" and any other Staus (the text "1" included): no scene change
};
VersionOutcome versionOutcome(const ApiReply& reply);

// The alert a push notification shows, if any.
struct AlertSpec {
    std::string title;
    std::string message;
    std::string button;
    bool operator==(const AlertSpec&) const = default;
};
// The push service's product name, shown for a notification without additional data.
inline constexpr const char* kPushServiceName = "VELORA Push";
std::optional<AlertSpec> pushAlert(const std::string& message,
                                   const std::optional<nlohmann::json>& additionalData);

// The splash scene's three roads.
enum class TitleRoad {
    FirstStart,  // "first_load" absent: stored now; login after 1300 ms
    Session,     // "member_id" stored: restore and go to the main scene after 300 ms
    Login,       // otherwise: login after 1000 ms
};
// Decides the road; on the first start it stores "first_load" = "true".
TitleRoad takeTitleRoad(Db& db);

// Fills MemberInfo from the session keys "member_id", "member_name", "member_oid" and
// "member_CusType".
void fillMemberInfo(Db& db, MyApp& app);

// A `member_info` reply asked for `askedFor`: its `memberinfo` record is copied into
// `member` of jvar and returned, but only on "success" and while that member is still the
// logged-in one. A late answer for a member who has logged out since, or whose session
// another login replaced, changes nothing (nullptr).
const nlohmann::json* takeMemberProfile(const std::optional<std::string>& askedFor, const ApiReply& reply,
                                        ProfileCopy which);

// Forgets every value of the member who logs out that the next member could see: the
// member (MemberInfo), the profile and the hand-over values of jvar, the stamp type last
// picked in the stamp book. The app's constants and the menu state stay.
void forgetMember(MyApp& app, Jvar& shared);

// A new session token: a whole number 0 to 999999 drawn from the system's cryptographic
// random source, as text.
std::string drawSessionToken();
// The console line for a new token: its digits masked, since the token is a secret.
std::string sessionTokenLine(const std::string& token);

}  // namespace velora
