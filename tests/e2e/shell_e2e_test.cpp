// The real `velora` program, headless, driven by an automation script against the
// stand-in store service on a free loopback port: taps, typing, an alert press and a
// screenshot, checked through the "@" lines, the exit status and the PNG.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "end_to_end_test.h"

namespace fs = std::filesystem;

namespace {

using ShellEndToEnd = e2e::EndToEndTest;

// The whole script is handed over before the app starts, so each index below follows script order:
// states[0] is taken before the login, states[1] after it, alerts[0] while the wrong-password
// alert is up, alerts[1] once it is closed.
TEST_F(ShellEndToEnd, LogsInThroughTheLoginSceneWithAWrongPasswordFirst) {
    e2e::StoreProcess server(folder_, e2e::storeBinary());
    ASSERT_FALSE(server.address().empty()) << "the store service did not start";
    const fs::path shot = folder_ / "shots" / "home.png";
    // The raw string is closed and reopened around the screenshot path. The tap after `quit` must
    // never run: a failure from it would break the single "@fail" check below.
    auto result = runApp(server.address(), R"(# the login form comes once the intro pictures are asked for
waitfor "เข้าสู่ระบบ" 15000
state
focus "ชื่อผู้ใช้"
type somchai
focus "รหัสผ่าน"
type wrong
waitidle
tap "เข้าสู่ระบบ"
waitidle
alert
alertpress "Not a button"
alertpress OK
alert
focus "รหัสผ่าน"
type velora123
waitidle
tap "เข้าสู่ระบบ"
waitgone "ชื่อผู้ใช้" 10000
waitidle
state
screenshot ")" + shot.string() + R"("
dump
quit
tap "never run"
)");
    const auto states = result.at("@state ");
    ASSERT_EQ(states.size(), 2u);
    // The whole line is compared, so key order and number format count too, and a field added to
    // the state report breaks both expectations.
    EXPECT_EQ(
        states[0],
        "@state {\"scene\":\"sclogin\",\"page\":null,\"alert\":false,\"scanner\":false,\"keyboard\":false,"
        "\"brightness\":{\"level\":0.5,\"held\":false},\"device\":{\"name\":\"fhd\",\"width\":1080,"
        "\"height\":1920}}");
    EXPECT_EQ(states[1],
              "@state "
              "{\"scene\":\"view.home\",\"page\":\"dashboard\",\"alert\":false,\"scanner\":false,"
              "\"keyboard\":false,\"brightness\":{\"level\":0.5,\"held\":false},"
              "\"device\":{\"name\":\"fhd\",\"width\":1080,\"height\":1920}}");

    const auto alerts = result.at("@alert ");
    ASSERT_EQ(alerts.size(), 2u);
    // Seven characters are cut, the length of "@alert ", which leaves bare JSON. `alertpress OK`
    // still works after the made-up button, so a failed press leaves the alert open.
    auto wrong = nlohmann::json::parse(alerts[0].substr(7));
    EXPECT_EQ(wrong["title"], "ข้อมูลไม่ถูกต้อง");
    EXPECT_EQ(wrong["buttons"], nlohmann::json::array({"OK"}));
    EXPECT_EQ(alerts[1], "@alert null");

    // The one failure is the made-up button, reported and passed over: exit status 1.
    const auto fails = result.at("@fail ");
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_NE(fails[0].find("alertpress \"Not a button\""), std::string::npos) << fails[0];
    EXPECT_EQ(result.status, 1);

    const auto dumps = result.at("@dump ");
    ASSERT_EQ(dumps.size(), 1u);
    auto dump = nlohmann::json::parse(dumps[0].substr(6));
    bool memberShown = false;
    for (const auto& t : dump["texts"]) memberShown = memberShown || t["text"] == "สมชาย ใจดี";
    EXPECT_TRUE(memberShown) << dumps[0];

    // The screenshot is the device screen at its full size.
    ASSERT_TRUE(fs::exists(shot));
    e2e::Screenshot png(shot);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 1080);
    EXPECT_EQ(png.height(), 1920);

    // App console lines never start with "@".
    for (const auto& line : result.lines) {
        // `rfind(prefix, 0) == 0` is a starts-with test. A new kind of "@" report in this run has
        // to be added to the list.
        if (!line.empty() && line[0] == '@') {
            EXPECT_TRUE(line.rfind("@state ", 0) == 0 || line.rfind("@alert ", 0) == 0 ||
                        line.rfind("@fail ", 0) == 0 || line.rfind("@dump ", 0) == 0)
                << line;
        }
    }
}

TEST_F(ShellEndToEnd, RunsWithTheServiceUnreachableAndRejectsBadCommandLines) {
    // Nothing listens on port 9 of the loopback: the app must still start and answer.
    auto result = runApp("http://127.0.0.1:9", "waitidle\nstate\nquit\n");
    // Status 0 means that no command failed, `waitidle` included.
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.at("@state ").size(), 1u);
    EXPECT_NE(result.at("@state ")[0].find("\"scene\":"), std::string::npos);

    for (const char* args : {"--device 10", "--platform windows", "--script /nonexistent/script"}) {
        // The quotes let the program path hold spaces, while `args` stays bare so that the shell
        // splits "--device 10" into two words.
        const std::string command =
            "'" + e2e::appBinary().string() + "' --headless " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // `std::system` returns a wait status, not the exit code, hence the macro. Status 2 sets a
        // refused command line apart from the 1 of a failed script command.
        EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    }
}

TEST_F(ShellEndToEnd, FrameRecorderMeasuresScriptPhasesOnlyWhenSwitchedOn) {
    const std::string script = "wait 1000\nframes begin\nwait 300\nframes end idle\nquit\n";
    auto off = runApp("http://127.0.0.1:9", script);
    EXPECT_EQ(off.status, 1);
    // Without the variable both `frames begin` and `frames end` fail, yet the script runs on to
    // `quit`.
    ASSERT_EQ(off.at("@fail ").size(), 2u);
    EXPECT_NE(off.at("@fail ")[0].find("VELORA_FRAMES=1"), std::string::npos) << off.at("@fail ")[0];

    ::setenv("VELORA_FRAMES", "1", 1);
    // The variable is set only around this run, for the app to inherit, so later tests in this
    // process start without it.
    auto on = runApp("http://127.0.0.1:9", script);
    ::unsetenv("VELORA_FRAMES");
    EXPECT_EQ(on.status, 0);
    ASSERT_EQ(on.at("@frames ").size(), 1u);
    // The word after `frames end` comes back as the label of the report.
    EXPECT_EQ(on.at("@frames ")[0].rfind("@frames idle frames=", 0), 0u) << on.at("@frames ")[0];
    EXPECT_NE(on.at("@frames ")[0].find(" cpu-ms-per-s="), std::string::npos);
}

}  // namespace
