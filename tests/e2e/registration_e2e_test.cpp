// The real `velora` program, headless, against the real stand-in `velora-store`: a person
// who is not a member signs up from the login scene's "สมัครสมาชิก" (a phone number, then the
// sign-up form), logs in with the new account, changes its password on the profile's
// password view reached by the side menu, logs out, and only the new password logs in.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "end_to_end_test.h"

namespace {

// The lines that type `text` (a script argument, quoted where it needs it) into the field
// with the placeholder `placeholder`.
std::string typeLines(const std::string& placeholder, const std::string& text) {
    return "focus \"" + placeholder + "\"\ntype " + text + "\n";
}

// A login attempt on the login scene already shown: the texts typed, the form sent.
std::string loginAttemptLines(const std::string& user, const std::string& password) {
    return typeLines("ชื่อผู้ใช้", user) + typeLines("รหัสผ่าน", password) + "submit\nwaitidle\ntap \"เข้าสู่ระบบ\"\n";
}

using RegistrationEndToEnd = e2e::EndToEndTest;

TEST_F(RegistrationEndToEnd, NewMemberSignsUpLogsInAndChangesItsPassword) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";

    const std::string username = "newmember" + std::to_string(::getpid());
    const std::string password = "Pw-" + std::to_string(::getpid()) + "&x=1";
    const std::string quotedPassword = "\"" + password + "\"";
    const std::string newPassword = "Nu-" + std::to_string(::getpid()) + "%2B";
    std::string script =
        "waitfor \"เข้าสู่ระบบ\" 8000\n"
        "waitidle\n"
        "tap \"สมัครสมาชิก\"\n"
        "waitfor \"ย้อนกลับ\" 3000\n"
        "state\n"
        "focus \"หมายเลขโทรศัพท์\"\n"
        "type 0891112233\n"
        "waitidle\n"
        "tap \"สมัครสมาชิก\"\n"
        "waitfor \"Confirm Password\" 5000\n"
        "state\n"
        "focus \"ชื่อ-นามสกุล\"\n"
        "type \"สมหญิง สมัครใหม่\"\n"
        "focus \"อีเมล\"\n"
        "type somying@example.com\n";
    script += typeLines("ชื่อผู้ใช้", username) + typeLines("รหัสผ่าน", quotedPassword) +
              typeLines("ยืนยันรหัสผ่าน", quotedPassword);
    script +=
        "waitidle\n"
        "tap \"สมัครสมาชิก\"\n"
        "waitfor \"บัญชีพร้อมใช้งาน\" 5000\n"
        "alert\n"
        "alertpress OK\n"
        "waitidle\n"
        "state\n";
    // The login scene has faded in and asked for its pictures again: log in as the new member.
    script += e2e::loginLines(username, quotedPassword) + "state\n";
    // The side menu's profile row, the password tile, and the change.
    script +=
        "waitidle\n"
        "tapimage assets/menu.png\n"
        "waitidle\n"
        "tap ข้อมูลส่วนตัว\n"
        "waitfor บัญชีของฉัน 3000\n"  // the profile menu's first tile
        "waitidle\n"
        "state\n"
        "tapimage assets/J_user_password.png\n"
        "waitfor เปลี่ยนรหัส 3000\n"
        "waitidle\n"
        "state\n";
    script += typeLines("รหัสผ่าน", quotedPassword) + typeLines("รหัสผ่านใหม่", newPassword) +
              typeLines("ยืนยันรหัสผ่านใหม่", newPassword);
    script +=
        "waitidle\n"
        "tap เปลี่ยนรหัส\n"
        "waitfor Complete 5000\n"
        "alert\n"
        "alertpress ok\n"
        "dump\n"
        // Out by the profile menu's bottom menu; the old password is refused, the new one logs in.
        "tap เมนู\n"
        "waitidle\n"
        "tapimage assets/bb4.png\n"
        "waitidle\n"
        "alertpress ใช่\n"
        "waitfor เข้าสู่ระบบ 8000\n"
        "waitidle\n";
    script += loginAttemptLines(username, quotedPassword) +
              "waitfor ข้อมูลไม่ถูกต้อง 5000\nalert\nalertpress OK\nstate\n";
    script += loginAttemptLines(username, newPassword) + "waitfor หน้าแรก 8000\nstate\nquit\n";
    e2e::ScriptRun run = runApp(store.address(), script);
    EXPECT_TRUE(run.at("@fail").empty()) << run.at("@fail").front();
    auto states = run.records("@state ");
    ASSERT_EQ(states.size(), 8u);
    EXPECT_EQ(states[0]["scene"], "register");
    EXPECT_EQ(states[1]["scene"], "register_signup");
    EXPECT_EQ(states[2]["scene"], "sclogin");
    EXPECT_EQ(states[3]["scene"], "view.home");
    EXPECT_EQ(states[4]["page"], "A_Profile");
    EXPECT_EQ(states[5]["page"], "account");
    EXPECT_EQ(states[6]["scene"], "sclogin");
    EXPECT_EQ(states[7]["scene"], "view.home");
    EXPECT_EQ(states[7]["page"], "dashboard");
    auto alerts = run.records("@alert ");
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0]["title"], "บัญชีพร้อมใช้งาน");
    EXPECT_EQ(alerts[0]["message"], "ขอบคุณที่ร่วมเป็นส่วนหนึ่งกับเรา");
    EXPECT_EQ(alerts[1]["title"], "Complete");
    EXPECT_EQ(alerts[1]["message"], "อัพเดทข้อมูลเรียบร้อยแล้ว");
    EXPECT_EQ(alerts[2]["title"], "ข้อมูลไม่ถูกต้อง");  // the old password, refused
    // The three password fields were emptied after the change.
    auto form = run.record("@dump ");
    ASSERT_EQ(form.value("fields", nlohmann::json::array()).size(), 3u);
    for (const auto& field : form["fields"]) EXPECT_EQ(field.value("text", "?"), "") << field.dump();
    EXPECT_TRUE(run.printed("END API - check_old_member"));
    EXPECT_TRUE(run.printed("END API - regis_member"));
    EXPECT_TRUE(run.printed("[Message] => \"new user\""));
    // The new member's name, as typed on the form, comes back with the profile.
    EXPECT_TRUE(run.printed("member.Name = สมหญิง สมัครใหม่"));
    // The passwords went to the service and nowhere else.
    EXPECT_FALSE(run.printed(password));
    EXPECT_FALSE(run.printed(newPassword));
    EXPECT_EQ(run.status, 0);
}

}  // namespace
