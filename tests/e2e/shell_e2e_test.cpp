// The real `velora` program, headless, driven by an automation script against the
// stand-in store service on a free loopback port: taps, typing, an alert press and a
// screenshot, checked through the "@" lines, the exit status and the PNG.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const fs::path kBinary = fs::path(VELORA_BINARY_DIR) / "app" / "velora";
const fs::path kStore = fs::path(VELORA_BINARY_DIR) / "server" / "velora-store";

struct Result {
    int status = -1;
    std::vector<std::string> lines;  // standard output
    std::vector<std::string> at(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

// The stand-in service on a port of its own choosing; stopped with the fixture.
class StoreServer {
public:
    explicit StoreServer(const fs::path& dir) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            const std::string db = (dir / "store.db").string();
            ::execl(kStore.c_str(), kStore.c_str(), "--port", "0", "--db", db.c_str(), "--reset", nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* in = ::fdopen(out[0], "r");
        char line[512];
        while (in && std::fgets(line, sizeof line, in)) {
            const std::string text = line;
            const auto at = text.find("listening on ");
            if (at != std::string::npos) {
                url_ = text.substr(at + 13);
                while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r')) url_.pop_back();
                break;
            }
        }
        // Keep draining its output so that a chatty server never blocks on a full pipe.
        reader_ = in;
        if (in) drain_ = std::thread([in] {
            char rest[4096];
            while (std::fgets(rest, sizeof rest, in)) {
            }
        });
    }
    ~StoreServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (drain_.joinable()) drain_.join();
        if (reader_) std::fclose(reader_);
    }
    const std::string& url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
    FILE* reader_ = nullptr;
    std::thread drain_;
};

class ShellEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBinary) || !fs::exists(kStore)) GTEST_SKIP() << "velora or velora-store not built";
        dir_ = fs::temp_directory_path() / ("velora-shell-e2e-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    Result runScript(const std::string& script, const std::string& serviceUrl) {
        const fs::path file = dir_ / "script.velora";
        std::ofstream(file) << script;
        const std::string command = "VELORA_SERVICE_URL=" + serviceUrl + " VELORA_STORE_URL=" + serviceUrl +
                                    " VELORA_QR_URL=" + serviceUrl + " '" + kBinary.string() +
                                    "' --headless --data-dir '" + (dir_ / "data").string() + "' --script '" +
                                    file.string() + "' 2>/dev/null";
        Result result;
        FILE* out = ::popen(command.c_str(), "r");
        if (!out) return result;
        std::string line;
        for (int c; (c = std::fgetc(out)) != EOF;) {
            if (c == '\n') {
                result.lines.push_back(line);
                line.clear();
            } else {
                line.push_back(static_cast<char>(c));
            }
        }
        const int status = ::pclose(out);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    fs::path dir_;
};

TEST_F(ShellEndToEnd, LogsInThroughTheLoginSceneWithAWrongPasswordFirst) {
    StoreServer server(dir_);
    ASSERT_FALSE(server.url().empty()) << "the store service did not start";
    const fs::path shot = dir_ / "shots" / "home.png";
    auto result = runScript(R"(# the login form comes once the intro pictures are asked for
waitfor "เข้าสู่ระบบ" 15000
state
focus "ชื่อผู้ใช้"
type somchai
focus "รหัสผ่าน"
type wrong
wait 500
tap "เข้าสู่ระบบ"
wait 2000
alert
alertpress "Not a button"
alertpress OK
alert
focus "รหัสผ่าน"
type velora123
wait 500
tap "เข้าสู่ระบบ"
waitgone "ชื่อผู้ใช้" 10000
wait 1500
state
screenshot ")" + shot.string() + R"("
dump
quit
tap "never run"
)",
                            server.url());
    const auto states = result.at("@state ");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], "@state {\"scene\":\"sclogin\",\"page\":null,\"alert\":false,\"scanner\":false,\"keyboard\":false}");
    EXPECT_EQ(states[1], "@state {\"scene\":\"view.home\",\"page\":\"dashboard\",\"alert\":false,\"scanner\":false,\"keyboard\":false}");

    const auto alerts = result.at("@alert ");
    ASSERT_EQ(alerts.size(), 2u);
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
    cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 1080);
    EXPECT_EQ(cairo_image_surface_get_height(png), 1920);
    cairo_surface_destroy(png);

    // App console lines never start with "@".
    for (const auto& line : result.lines) {
        if (!line.empty() && line[0] == '@') {
            EXPECT_TRUE(line.rfind("@state ", 0) == 0 || line.rfind("@alert ", 0) == 0 ||
                        line.rfind("@fail ", 0) == 0 || line.rfind("@dump ", 0) == 0)
                << line;
        }
    }
}

TEST_F(ShellEndToEnd, RunsWithTheServiceUnreachableAndRejectsBadCommandLines) {
    // Nothing listens on port 9 of the loopback: the app must still start and answer.
    auto result = runScript("wait 1500\nstate\nquit\n", "http://127.0.0.1:9");
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.at("@state ").size(), 1u);
    EXPECT_NE(result.at("@state ")[0].find("\"scene\":"), std::string::npos);

    for (const char* args : {"--device 10", "--platform windows", "--script /nonexistent/script"}) {
        const std::string command = "'" + kBinary.string() + "' --headless " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    }
}

}  // namespace
