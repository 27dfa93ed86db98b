// Configuration: defaults, the file, the environment, and clear reports of bad lines.
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "config.h"
#include "engine/console.h"

namespace velora {
namespace {

// Turns configuration text, a file and environment variables into a Config and checks both the
// values and the messages left on the console. loadConfig takes a path and a lookup function,
// which here is built from a map, so a test supplies variables without setting them in the
// process; applyConfigText changes an existing Config in place. Where messages matter, a console
// Capture is created before the call and read after it. The lookup holds its own copy of the map
// and returns nullopt for a missing name, which keeps "unset" distinct from "set to empty".
EnvLookup envOf(std::map<std::string, std::string> vars) {
    return [vars](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(std::string(name));
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(Config, DefaultsPointAtTheStandInService) {
    Config c = loadConfig({}, envOf({}));
    EXPECT_EQ(c.service_url, "http://127.0.0.1:8642");
    EXPECT_EQ(c.store_url, "http://127.0.0.1:8642");
    EXPECT_EQ(c.qr_url, "http://127.0.0.1:8642");
    EXPECT_EQ(c.serviceEndpoint(), "http://127.0.0.1:8642/api/webservice.php");
}

TEST(Config, FileThenEnvironment) {
    // The process id in the name keeps test processes running side by side from writing the same
    // file.
    auto file = std::filesystem::temp_directory_path() / ("velora-config-" + std::to_string(::getpid()));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // loadConfig reads the file.
    std::ofstream(file) << "# shop settings\n"
                           "service_url = https://ws.example.test/\n"
                           "  store_url=http://store.example.test:8080  \n"
                           "\n"
                           "push_app_id = abc-123\n"
                           "store_page_ios = https://apps.example.test/velora\n";
    eng::console::Capture capture;
    // VELORA_STORE_URL competes with store_url in the file and has to win; VELORA_QR_URL sets a
    // key the file leaves out.
    Config c = loadConfig(file, envOf({{"VELORA_QR_URL", "http://qr.example.test"},
                                       {"VELORA_STORE_URL", "http://override.test"}}));
    std::filesystem::remove(file);
    EXPECT_EQ(c.service_url, "https://ws.example.test");  // trailing "/" dropped
    EXPECT_EQ(c.store_url, "http://override.test");
    EXPECT_EQ(c.qr_url, "http://qr.example.test");
    EXPECT_EQ(c.push_app_id, "abc-123");
    EXPECT_EQ(c.store_page_ios, "https://apps.example.test/velora");
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Config, BadLinesAreReportedAndSkipped) {
    Config c;
    eng::console::Capture capture;
    applyConfigText(c,
                    "service_url = http://good.test\n"
                    "serivce_url = http://typo.test\n"
                    "just some words\n"
                    "= value without key\n"
                    "qr_url = ftp://qr.test\n"
                    "store_url =\n",
                    "app.conf");
    EXPECT_EQ(c.service_url, "http://good.test");
    EXPECT_EQ(c.qr_url, Config{}.qr_url);
    EXPECT_EQ(c.store_url, Config{}.store_url);
    const auto& l = capture.lines();
    // Stops the test on a wrong count, because the checks below index l directly.
    ASSERT_EQ(l.size(), 5u);
    EXPECT_NE(l[0].find("app.conf:2: unknown key \"serivce_url\""), std::string::npos) << l[0];
    EXPECT_NE(l[1].find("app.conf:3: malformed line"), std::string::npos) << l[1];
    EXPECT_NE(l[2].find("app.conf:4: malformed line"), std::string::npos) << l[2];
    EXPECT_NE(l[3].find("app.conf:5: qr_url"), std::string::npos) << l[3];
    EXPECT_NE(l[4].find("app.conf:6: empty value for store_url"), std::string::npos) << l[4];
}

TEST(Config, ConnectionLimitsAreWholeNumbersWithinReason) {
    EXPECT_EQ(Config{}.http_connections, 16u);
    EXPECT_EQ(Config{}.http_connections_per_host, 6u);
    Config c;
    eng::console::Capture capture;
    applyConfigText(c, "http_connections = 32\nhttp_connections_per_host = 4\n", "app.conf");
    EXPECT_EQ(c.http_connections, 32u);
    EXPECT_EQ(c.http_connections_per_host, 4u);
    EXPECT_TRUE(capture.lines().empty());

    // "8 connections" and "1e3" start with digits, so a parser that stopped at the first other
    // character would wrongly take 8 or 1. The last value does not fit in 64 bits.
    for (const char* bad : {"0", "257", "-1", "8 connections", "1e3", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        capture.clear();
        applyConfigText(c, std::string("http_connections = ") + bad + "\n", "app.conf");
        // Still the 32 set above, not the default 16: a rejected value leaves the current setting
        // alone.
        EXPECT_EQ(c.http_connections, 32u);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find("app.conf:1: http_connections"), std::string::npos)
            << capture.lines()[0];
    }
}

TEST(Config, ThePictureLimitIsAWholeNumberOfPixels) {
    EXPECT_EQ(Config{}.picture_max_pixels, 4096u * 4096u);
    Config c;
    eng::console::Capture capture;
    applyConfigText(c, "picture_max_pixels = 4000000\n", "app.conf");
    EXPECT_EQ(c.picture_max_pixels, 4'000'000u);
    EXPECT_TRUE(capture.lines().empty());
    // 268435457 is 16384 * 16384 + 1, and "4096x4096" must not be read as 4096.
    for (const char* bad : {"0", "268435457", "-1", "4096x4096", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        capture.clear();
        applyConfigText(c, std::string("picture_max_pixels = ") + bad + "\n", "app.conf");
        EXPECT_EQ(c.picture_max_pixels, 4'000'000u);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find("app.conf:1: picture_max_pixels"), std::string::npos)
            << capture.lines()[0];
    }
}

TEST(Config, UnreadableFileKeepsDefaults) {
    eng::console::Capture capture;
    Config c = loadConfig("/nonexistent/velora.conf", envOf({{"VELORA_SERVICE_URL", "not a url"}}));
    EXPECT_EQ(c.service_url, Config{}.service_url);
    EXPECT_EQ(capture.lines().size(), 2u);
}

}  // namespace
}  // namespace velora
