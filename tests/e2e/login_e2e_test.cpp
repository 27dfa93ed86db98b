// The real `velora` program, headless, against the real stand-in `velora-store`: the first
// start reaches the login scene after the splash, a demo member logs in and reaches the
// main scene, and the next start goes straight there with the stored session.
#include <string>

#include <gtest/gtest.h>

#include "end_to_end_test.h"

namespace {

using LoginEndToEnd = e2e::EndToEndTest;

TEST_F(LoginEndToEnd, FirstStartLoginAndRestart) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";

    // First start: the splash, then the login scene 1300 ms later; a demo member logs in.
    e2e::ScriptRun first = runApp(store.address(),
                                  "wait 1000\n"
                                  "state\n"
                                  "waitfor เข้าสู่ระบบ 5000\n"
                                  "state\n"
                                  "focus ชื่อผู้ใช้\n"
                                  "type somchai\n"
                                  "focus รหัสผ่าน\n"
                                  "type velora123\n"
                                  "submit\n"
                                  "waitidle\n"
                                  "tap เข้าสู่ระบบ\n"
                                  "waitfor \"สมชาย ใจดี\" 5000\n"
                                  "state\n"
                                  "quit\n");
    EXPECT_TRUE(first.at("@fail").empty()) << first.at("@fail").front();
    auto states = first.records("@state ");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["scene"], "title");
    EXPECT_EQ(states[1]["scene"], "sclogin");
    EXPECT_EQ(states[2]["scene"], "view.home");
    EXPECT_TRUE(first.printed("DB Connect.."));
    EXPECT_TRUE(first.printed("Version pass"));
    EXPECT_TRUE(first.printed("::::::::::::::::::::::::: END API - login :::::::::::::::::::::::::"));
    // The new session token is never written out.
    EXPECT_TRUE(first.printed("Random Number = ******"));
    EXPECT_EQ(first.status, 0);

    // Restart on the same data folder: straight to the main scene.
    e2e::ScriptRun second = runApp(store.address(),
                                   "wait 1500\n"
                                   "state\n"
                                   "waitfor \"สมชาย ใจดี\" 3000\n"
                                   "quit\n");
    EXPECT_TRUE(second.at("@fail").empty()) << second.at("@fail").front();
    auto again = second.records("@state ");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["scene"], "view.home");
    EXPECT_FALSE(second.printed("END API - login "));
    EXPECT_FALSE(second.printed("Random Number"));
    EXPECT_TRUE(second.printed("END API - member_info"));
    EXPECT_EQ(second.status, 0);
}

}  // namespace
