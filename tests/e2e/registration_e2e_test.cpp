// The real `velora` program, headless, against the real stand-in `velora-store`: a person
// who is not a member signs up from the login scene's "สมัครสมาชิก" (a phone number, then the
// sign-up form) and then logs in with the new account and reaches the dashboard.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "end_to_end_test.h"

namespace {

using RegistrationEndToEnd = e2e::EndToEndTest;

TEST_F(RegistrationEndToEnd, NewMemberSignsUpAndLogsIn) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";

    const std::string username = "newmember" + std::to_string(::getpid());
    const std::string password = "Pw-" + std::to_string(::getpid()) + "&x=1";
    const std::string quotedPassword = "\"" + password + "\"";
    std::string script =
        "waitfor \"เข้าสู่ระบบ\" 8000\n"
        "wait 1500\n"
        "tap \"สมัครสมาชิก\"\n"
        "waitfor \"ย้อนกลับ\" 3000\n"
        "state\n"
        "focus \"หมายเลขโทรศัพท์\"\n"
        "type 0891112233\n"
        "wait 400\n"
        "tap \"สมัครสมาชิก\"\n"
        "waitfor \"Confirm Password\" 5000\n"
        "state\n"
        "focus \"ชื่อ-นามสกุล\"\n"
        "type \"สมหญิง สมัครใหม่\"\n"
        "focus \"อีเมล\"\n"
        "type somying@example.com\n";
    script += "focus \"ชื่อผู้ใช้\"\ntype " + username + "\n";
    script += "focus \"รหัสผ่าน\"\ntype " + quotedPassword + "\n";
    script += "focus \"ยืนยันรหัสผ่าน\"\ntype " + quotedPassword + "\n";
    script +=
        "wait 400\n"
        "tap \"สมัครสมาชิก\"\n"
        "waitfor \"บัญชีพร้อมใช้งาน\" 5000\n"
        "alert\n"
        "alertpress OK\n"
        "wait 500\n"
        "state\n";
    // The login scene has faded in and asked for its pictures again: log in as the new member.
    script += e2e::loginLines(username, quotedPassword) + "state\nquit\n";
    e2e::ScriptRun run = runApp(store.address(), script);
    EXPECT_TRUE(run.at("@fail").empty()) << run.at("@fail").front();
    auto states = run.records("@state ");
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0]["scene"], "register");
    EXPECT_EQ(states[1]["scene"], "register_signup");
    EXPECT_EQ(states[2]["scene"], "sclogin");
    EXPECT_EQ(states[3]["scene"], "view.home");
    auto alert = run.record("@alert ");
    EXPECT_EQ(alert["title"], "บัญชีพร้อมใช้งาน");
    EXPECT_EQ(alert["message"], "ขอบคุณที่ร่วมเป็นส่วนหนึ่งกับเรา");
    EXPECT_TRUE(run.printed("END API - check_old_member"));
    EXPECT_TRUE(run.printed("END API - regis_member"));
    EXPECT_TRUE(run.printed("[Message] => \"new user\""));
    // The new member's name, as typed on the form, comes back with the profile.
    EXPECT_TRUE(run.printed("member.Name = สมหญิง สมัครใหม่"));
    // The password went to the service and nowhere else.
    EXPECT_FALSE(run.printed(password));
    EXPECT_EQ(run.status, 0);
}

}  // namespace
