// The real `velora` program against a web service that answers with replies past the limits:
// a picture list of ten megabytes and replies nested two million levels deep. The member
// sees the undecodable-reply alert, never the offline dead end, and the program goes on
// and ends normally.
#include <httplib.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "end_to_end_test.h"

namespace {

// A local HTTP server on its own thread, listening from construction to destruction.
// `deepVersionReply` picks whether the app is stopped at its version check or gets past it to the
// picture list and login.
class HostileService {
public:
    explicit HostileService(bool deepVersionReply) {
        server_.set_tcp_nodelay(true);
        server_.Post("/api/webservice.php",
                     [deepVersionReply](const httplib::Request& req, httplib::Response& res) {
                         const std::string service = req.get_param_value("service");
                         // Balanced brackets, 4,000,000 bytes in all: below the 8,388,608-byte
                         // limit, so it is the depth that gets this reply refused and not its
                         // size.
                         const std::string deep = std::string(2'000'000, '[') + std::string(2'000'000, ']');
                         // The answer for every service not singled out below, including
                         // GetImageUrl calls that do name a module.
                         std::string body = R"({"status":"fail"})";
                         if (service == "CheckVersion")
                             body = deepVersionReply ? deep : R"({"status":"success","Staus":1})";
                         else if (service == "GetImageUrl" && req.get_param_value("module").empty())
                             body = tenMegabyteList();
                         else if (service == "login")
                             body = deep;
                         res.set_content(body, "application/json");
                     });
        // Binding before the thread starts fixes the port early, and letting the system choose it
        // avoids clashes with other running tests. listen_after_bind blocks, hence the thread; the
        // constructor then waits until the server runs, so address() is usable at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // stop() makes the blocking listen call return, which lets join() finish. Without the join,
    // destroying a joinable std::thread would terminate the test program.
    ~HostileService() {
        server_.stop();
        thread_.join();
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    static std::string tenMegabyteList() {
        nlohmann::json list = nlohmann::json::array();
        // Each entry takes a little over 1,038 bytes, 1,019 of them the URL, so 10,500 entries
        // come to about 10.9 million bytes, past the 8,388,608-byte limit.
        for (int i = 0; i < 10'500; ++i)
            list.push_back(
                {{"id", std::to_string(i)}, {"url", "http://127.0.0.1:1/" + std::string(1000, 'x')}});
        return list.dump();
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

using HostileServiceEndToEnd = e2e::EndToEndTest;

// The version check succeeds here, so the app reaches the login scene, where the refused picture
// list raises the first alert. The script dismisses it before typing, and the login reply then
// raises the second.
TEST_F(HostileServiceEndToEnd, AnOverSizePictureListAndADeepLoginReplyShowTheAlertAndTheAppGoesOn) {
    HostileService service(false);
    auto run = runApp(service.address(), R"(waitfor "เข้าสู่ระบบ" 15000
waitidle
alert
alertpress ok
focus "ชื่อผู้ใช้"
type somchai
focus "รหัสผ่าน"
type velora123
waitidle
tap "เข้าสู่ระบบ"
wait 3000
alert
alertpress ok
state
)");
    EXPECT_EQ(run.status, 0) << "the program ended normally";
    EXPECT_TRUE(run.at("@fail").empty()) << run.at("@fail")[0];
    // Asserted, not just expected, because the checks below read both alerts by index.
    ASSERT_EQ(run.records("@alert ").size(), 2u);
    EXPECT_EQ(run.record("@alert ", 0)["message"], "เกิดปัญหาระหว่างการรับขอมูลของ GetImageUrl");
    EXPECT_EQ(run.record("@alert ", 1)["message"], "เกิดปัญหาระหว่างการรับขอมูลของ login");
    // Still the login scene: the undecodable reply did not log the member in.
    EXPECT_EQ(run.record("@state ")["scene"], "sclogin");
    EXPECT_TRUE(run.printed("Reply of GetImageUrl not decoded: reply larger than 8388608 bytes"));
    EXPECT_TRUE(run.printed("Reply of login not decoded: nested deeper than 64 levels"));
}

// The app stays on the version scene with an alert up, so the script only waits and reads the
// state, with no login steps.
TEST_F(HostileServiceEndToEnd, ADeepVersionReplyIsAFailedCheckNotACrash) {
    HostileService service(true);
    auto run = runApp(service.address(), "wait 3000\nstate\nalert\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.record("@state ")["scene"], "version");
    EXPECT_EQ(run.record("@alert ")["title"], "รับข้อมูลผิดพลาด");
}

}  // namespace
