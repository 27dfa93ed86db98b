// Password recovery on the real `velora` and `velora-store`: from the login scene's link
// the member asks for an SMS, the temporary password is read from the store's outbox as a
// tester would, and it logs in to the dashboard; the store's rules for it hold on the way.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "end_to_end_test.h"

namespace {

using PasswordRecoveryEndToEnd = e2e::EndToEndTest;

const std::string kSudasPhone = "0898765432";

// The outbox texts sent to `phone`, oldest first.
std::vector<std::string> outbox(const std::filesystem::path& database, const std::string& phone) {
    std::vector<std::string> texts;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT message FROM sms_outbox WHERE phone = ?1 ORDER BY id", -1, &st,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, phone.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return texts;
}

// The temporary password an outbox text carries ("********" once it can no longer be used).
std::string passwordIn(const std::string& text) {
    const std::string marker = "รหัสผ่านชั่วคราว ";
    const auto at = text.find(marker);
    if (at == std::string::npos) return {};
    const auto start = at + marker.size();
    return text.substr(start, text.find(' ', start) - start);
}

std::string loginBody(const std::string& password) {
    return "service=login&username=suda&password=" + password;
}

TEST_F(PasswordRecoveryEndToEnd, TheSmsPasswordFromTheOutboxLogsInToTheDashboard) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";

    e2e::ScriptRun ask = runApp(store.address(),
                                "waitfor \"ลืมรหัสผ่าน?\" 8000\n"
                                "waitidle\n"
                                "tap \"ลืมรหัสผ่าน?\"\n"
                                "waitidle\n"
                                "state\n"
                                "focus \"หมายเลขโทรศัพท์\"\n"
                                "type " +
                                    kSudasPhone +
                                    "\n"
                                    "waitidle\n"
                                    "tap \"ขอรหัสผ่านใหม่\"\n"
                                    "waitfor \"ระบบได้ส่งรหัสผ่านใหม่ให้ท่านทาง SMS แล้ว\" 8000\n"
                                    "alert\n"
                                    "alertpress \"เข้าสู่ระบบ\"\n"
                                    "waitidle\n"
                                    "state\n"
                                    "quit\n");
    ASSERT_TRUE(ask.at("@fail").empty()) << ask.at("@fail").front();
    auto states = ask.records("@state ");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["scene"], "forgot_password");
    EXPECT_EQ(states[1]["scene"], "sclogin");
    EXPECT_EQ(ask.record("@alert ")["buttons"], nlohmann::json({"ตกลง", "เข้าสู่ระบบ"}));
    EXPECT_TRUE(ask.printed("::::::::::::::::::::::::: END API - SendSMS :::::::::::::::::::::::::"));

    auto texts = outbox(store.database(), kSudasPhone);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("suda"), std::string::npos) << texts[0];
    const std::string temporary = passwordIn(texts[0]);
    ASSERT_EQ(temporary.size(), 8u) << texts[0];
    // Until the temporary password is used, the member's own one still works.
    EXPECT_EQ(store.call(loginBody("velora456"))["status"], "success");

    e2e::ScriptRun login = runApp(store.address(), e2e::loginLines("suda", temporary) +
                                                       "state\n"
                                                       "quit\n");
    ASSERT_TRUE(login.at("@fail").empty()) << login.at("@fail").front();
    ASSERT_EQ(login.records("@state ").size(), 1u);
    EXPECT_EQ(login.record("@state ")["scene"], "view.home");
    EXPECT_EQ(login.status, 0);

    // Used once, it has become the password: the old one is refused and the outbox no
    // longer shows it.
    EXPECT_EQ(store.call(loginBody("velora456"))["status"], "fail");
    EXPECT_EQ(store.call(loginBody(temporary))["status"], "success");
    EXPECT_EQ(passwordIn(outbox(store.database(), kSudasPhone).at(0)), "********");
}

TEST_F(PasswordRecoveryEndToEnd, AnUnknownNumberGetsTheFailAlertAndFilesNothing) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";

    e2e::ScriptRun run = runApp(store.address(),
                                "waitfor \"ลืมรหัสผ่าน?\" 8000\n"
                                "waitidle\n"
                                "tap \"ลืมรหัสผ่าน?\"\n"
                                "waitidle\n"
                                "focus \"หมายเลขโทรศัพท์\"\n"
                                "type 1\n"
                                "waitidle\n"
                                "tap \"ขอรหัสผ่านใหม่\"\n"
                                "waitfor \"ทำรายการไม่สำเร็จ\" 8000\n"
                                "alert\n"
                                "quit\n");
    ASSERT_TRUE(run.at("@fail").empty()) << run.at("@fail").front();
    EXPECT_EQ(run.record("@alert ")["buttons"], nlohmann::json({"OK"}));
    EXPECT_TRUE(outbox(store.database(), "1").empty());
}

}  // namespace
