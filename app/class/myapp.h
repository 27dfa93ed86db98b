// `class.myapp`: the app's constants, the logged-in member `MemberInfo`, the side-menu
// state and the few values carried between screens. One record for the whole run; start-up
// fills the constants and nothing clears it at logout.
#pragma once

#include <optional>
#include <string>

namespace velora {

// The virtual canvas every size in the app is given in.
inline constexpr int conW = 320;
inline constexpr int conH = 580;

// The logged-in member, read back from the session keys.
struct MemberInfoRecord {
    std::optional<std::string> id;       // "member_id", sent as `memberid`
    std::optional<std::string> name;     // "member_name"
    std::optional<std::string> oid;      // "member_oid"
    std::optional<std::string> CusType;  // "member_CusType"; "ServicePoint" = merchant
};

// Registration data carried from the old-member check to the sign-up form.
struct MemberRegis {
    std::optional<std::string> customerid, email, hname, idcard, line, mobile, name, phone, status, telnumber;
};

struct MyApp {
    std::string version;
    std::string mainFont;
    int mainFontSize = 0;
    std::string mainFontBold;  // the face used as bold (the Light face)
    int mainFontBoldSize = 0;
    std::string FontBarcode;
    std::string lang;  // "th" or "en"
    MemberInfoRecord MemberInfo;
    std::string avatar;
    bool showMenu = false;
    bool showMenux = false;
    std::optional<std::string> StampID;
    MemberRegis member_regis;
};

// The record itself. Start-up resets it and writes the constants (writeAppConstants).
extern MyApp myapp;

// Start-up step 3: the constants of an installed app.
void writeAppConstants(MyApp& app);

// The installed version.
inline constexpr const char* kAppVersion = "4.1.1";

bool isServicePoint(const MyApp& app);

}  // namespace velora
