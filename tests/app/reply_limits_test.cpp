// Replies past a limit at start-up and at login: nested millions deep, longer than the
// reply size limit, or a list of ten thousand pictures. The member sees the alert for an
// undecodable reply (never the offline dead end) and the app goes on.
#include <map>

#include <gtest/gtest.h>

#include "app_fixture.h"

namespace velora {
namespace {

using nlohmann::json;
using testing::AppFixture;

const std::string kUndecodable = "รับข้อมูลผิดพลาด";

// Two million levels, four megabytes: inside the size limit, far past any stack.
const std::string& deepReply() {
    static const std::string deep = std::string(2'000'000, '[') + std::string(2'000'000, ']');
    return deep;
}

// The alerts the member has been shown, newest first, each dismissed with "ok".
std::vector<std::string> dismissAlerts(AppFixture& f) {
    std::vector<std::string> messages;
    while (auto a = f.alert()) {
        messages.push_back(a->title + " | " + a->message);
        if (!f.pressAlert("ok")) break;
        f.advance(1);
    }
    return messages;
}

void logIn(AppFixture& f) {
    ASSERT_TRUE(f.typeInto("ชื่อผู้ใช้", "somchai"));
    ASSERT_TRUE(f.typeInto("รหัสผ่าน", "velora123"));
    f.native.setKeyboardFocus(nullptr);
    f.advance(300);
    ASSERT_TRUE(f.tap("เข้าสู่ระบบ"));
}

const json kLoginSuccess = {{"status", "success"},
                            {"memberinfo", {{"id", "6100001"}, {"name", "สมชาย"}, {"CusType", "Member"}}}};

TEST(ReplyLimits, DeepRepliesToTheStartUpServicesShowTheAlertAndTheAppGoesOn) {
    AppFixture f;
    f.launch();
    ASSERT_TRUE(f.replyText("GetImageUrl", deepReply()));
    ASSERT_TRUE(f.replyText("CheckVersion", deepReply()));
    EXPECT_TRUE(f.console.contains("Reply of CheckVersion not decoded: nested deeper than 64 levels"));
    f.advance(800);
    // An undecodable version reply is a failed check: the version scene, not offline.
    EXPECT_EQ(f.scene(), "version");
    EXPECT_EQ(dismissAlerts(f),
              (std::vector<std::string>{kUndecodable + " | เกิดปัญหาระหว่างการรับขอมูลของ CheckVersion",
                                        kUndecodable + " | เกิดปัญหาระหว่างการรับขอมูลของ GetImageUrl"}));
    for (const auto& r : f.http.requests()) EXPECT_FALSE(r.isDownload);
    for (const auto& line : f.console.lines()) EXPECT_LT(line.size(), 4096u);

    // The splash's member_info of a stored session, answered the same way.
    AppFixture restart;
    restart.store("first_load", "true");
    restart.store("member_id", "6100001");
    restart.launchToTitle();
    ASSERT_TRUE(restart.replyText("member_info", deepReply()));
    EXPECT_EQ(dismissAlerts(restart),
              (std::vector<std::string>{kUndecodable + " | เกิดปัญหาระหว่างการรับขอมูลของ member_info"}));
    restart.advance(1000 + 300 + 300);
    EXPECT_EQ(restart.scene(), "view.home");
}

TEST(ReplyLimits, ADeepLoginReplyShowsTheAlertAndTheNextLoginWorks) {
    AppFixture f;
    f.launchToLogin();
    logIn(f);
    ASSERT_TRUE(f.replyText("login", deepReply()));
    EXPECT_EQ(dismissAlerts(f),
              (std::vector<std::string>{kUndecodable + " | เกิดปัญหาระหว่างการรับขอมูลของ login"}));
    EXPECT_EQ(f.scene(), "sclogin");
    EXPECT_FALSE(f.app->db().GET_DATA("member_id"));

    logIn(f);
    ASSERT_TRUE(f.reply("login", kLoginSuccess));
    EXPECT_EQ(f.scene(), "view.home");
}

TEST(ReplyLimits, AnOverSizePictureListAtStartLeadsOnToTheLoginScene) {
    AppFixture f;
    f.launch();
    // Ten megabytes of picture records, past the 8 MiB a reply may have.
    json list = json::array();
    const std::string padding(1000, 'x');
    for (int i = 0; i < 10'500; ++i)
        list.push_back({{"id", std::to_string(i)}, {"url", "http://store.test/" + padding}});
    ASSERT_GT(list.dump().size(), 10'000'000u);
    ASSERT_TRUE(f.reply("GetImageUrl", list));
    EXPECT_TRUE(f.console.contains("Reply of GetImageUrl not decoded: reply larger than 8388608 bytes"));
    ASSERT_TRUE(f.reply("CheckVersion", {{"status", "success"}, {"Staus", 1}}));
    f.advance(1000 + 1300 + 1300);
    EXPECT_EQ(f.scene(), "sclogin");
    ASSERT_TRUE(f.reply("GetImageUrl", json{{"status", "fail"}}));  // its intro list
    f.advance(1);
    EXPECT_EQ(dismissAlerts(f),
              (std::vector<std::string>{kUndecodable + " | เกิดปัญหาระหว่างการรับขอมูลของ GetImageUrl"}));
    EXPECT_TRUE(f.field("ชื่อผู้ใช้"));
}

TEST(ReplyLimits, TenThousandPictureRecordsFetchEachNameOnceAndALoginCompletesMeanwhile) {
    AppFixture f;
    f.launch();
    // Ten thousand records naming 2,500 pictures, each four times.
    json list = json::array();
    for (int i = 0; i < 10'000; ++i) {
        const std::string id = std::to_string(i % 2'500);
        list.push_back({{"id", id}, {"url", "http://store.test/pic/" + id}});
    }
    ASSERT_TRUE(f.reply("GetImageUrl", list));
    std::map<std::string, int> fetched;
    for (const auto& r : f.http.requests())
        if (r.isDownload) ++fetched[r.fileName];
    EXPECT_EQ(fetched.size(), 2'500u);
    for (const auto& [name, times] : fetched) EXPECT_EQ(times, 1) << name;

    // The pictures are still on their way while the member logs in.
    ASSERT_TRUE(f.reply("CheckVersion", {{"status", "success"}, {"Staus", 1}}));
    f.advance(1000 + 1300 + 1300);
    ASSERT_TRUE(f.reply("GetImageUrl", json{{"status", "fail"}}));  // the login scene's intro list
    f.advance(1);
    logIn(f);
    ASSERT_TRUE(f.reply("login", kLoginSuccess));
    EXPECT_EQ(f.scene(), "view.home");
    EXPECT_GE(f.http.pendingRequests().size(), 2'500u);
}

TEST(ReplyLimits, TheConfiguredConnectionLimitsReachTheHttpClient) {
    AppFixture f;
    f.config.http_connections = 3;
    f.config.http_connections_per_host = 2;
    f.launch();
    EXPECT_EQ(f.http.connectionLimits(), (eng::ConnectionLimits{3, 2}));
}

}  // namespace
}  // namespace velora
