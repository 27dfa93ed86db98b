// The real `velora` program, headless, against the real stand-in `velora-store`: the first
// start reaches the login scene after the splash, a demo member logs in and reaches the
// main scene, and the next start goes straight there with the stored session.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kApp = fs::path(VELORA_BINARY_DIR) / "app" / "velora";
const fs::path kStore = fs::path(VELORA_BINARY_DIR) / "server" / "velora-store";

// `velora-store --port 0 --reset` on a temporary database; stopped with the object.
class Store {
public:
    explicit Store(const fs::path& folder) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            std::string db = (folder / "store.db").string();
            ::execl(kStore.c_str(), kStore.c_str(), "--port", "0", "--db", db.c_str(), "--reset",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        out_ = ::fdopen(pipeFds[0], "r");
        char buf[512];
        while (out_ && std::fgets(buf, sizeof buf, out_)) {
            std::string line(buf);
            auto at = line.find("listening on ");
            if (at == std::string::npos) continue;
            address_ = line.substr(at + std::string("listening on ").size());
            while (!address_.empty() && std::isspace(static_cast<unsigned char>(address_.back())))
                address_.pop_back();
            break;
        }
        // Keep reading so the server never blocks on a full pipe.
        if (out_) reader_ = std::thread([f = out_] {
            char rest[4096];
            while (std::fgets(rest, sizeof rest, f)) {
            }
        });
    }
    ~Store() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
        if (out_) std::fclose(out_);
    }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    std::thread reader_;
    std::string address_;
};

struct AppRun {
    int exitStatus = -1;
    std::vector<std::string> lines;

    bool printed(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // The JSON of every "@state" line, in order.
    std::vector<json> states() const {
        std::vector<json> out;
        for (const auto& l : lines)
            if (l.rfind("@state ", 0) == 0) out.push_back(json::parse(l.substr(7), nullptr, false));
        return out;
    }
    std::vector<std::string> failures() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("@fail", 0) == 0) out.push_back(l);
        return out;
    }
};

class LoginEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kApp) || !fs::exists(kStore))
            GTEST_SKIP() << "needs " << kApp << " and " << kStore;
        folder_ = fs::temp_directory_path() / ("velora-login-e2e-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    AppRun runApp(const std::string& address, const std::string& script) {
        fs::path scriptFile = folder_ / "script.velora";
        std::ofstream(scriptFile) << script;
        std::string command = "VELORA_SERVICE_URL=" + address + " VELORA_STORE_URL=" + address +
                              " VELORA_QR_URL=" + address + " timeout 120 '" + kApp.string() +
                              "' --headless --data-dir '" + (folder_ / "data").string() +
                              "' --script '" + scriptFile.string() + "'";
        AppRun run;
        FILE* out = ::popen(command.c_str(), "r");
        if (!out) return run;
        char buf[8192];
        std::string partial;
        while (std::fgets(buf, sizeof buf, out)) {
            partial += buf;
            if (!partial.empty() && partial.back() == '\n') {
                partial.pop_back();
                run.lines.push_back(partial);
                partial.clear();
            }
        }
        int status = ::pclose(out);
        run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    fs::path folder_;
};

TEST_F(LoginEndToEnd, FirstStartLoginAndRestart) {
    Store store(folder_);
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";

    // First start: the splash, then the login scene 1300 ms later; a demo member logs in.
    AppRun first = runApp(store.address(),
                       "wait 1000\n"
                       "state\n"
                       "waitfor เข้าสู่ระบบ 5000\n"
                       "state\n"
                       "focus ชื่อผู้ใช้\n"
                       "type somchai\n"
                       "focus รหัสผ่าน\n"
                       "type velora123\n"
                       "submit\n"
                       "wait 400\n"
                       "tap เข้าสู่ระบบ\n"
                       "waitfor \"สมชาย ใจดี\" 5000\n"
                       "state\n"
                       "quit\n");
    EXPECT_TRUE(first.failures().empty()) << first.failures().front();
    auto states = first.states();
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["scene"], "title");
    EXPECT_EQ(states[1]["scene"], "sclogin");
    EXPECT_EQ(states[2]["scene"], "view.home");
    EXPECT_TRUE(first.printed("DB Connect.."));
    EXPECT_TRUE(first.printed("Version pass"));
    EXPECT_TRUE(first.printed("::::::::::::::::::::::::: END API - login :::::::::::::::::::::::::"));
    // The new session token is never written out.
    EXPECT_TRUE(first.printed("Random Number = ******"));
    EXPECT_EQ(first.exitStatus, 0);

    // Restart on the same data folder: straight to the main scene.
    AppRun second = runApp(store.address(),
                        "wait 1500\n"
                        "state\n"
                        "waitfor \"สมชาย ใจดี\" 3000\n"
                        "quit\n");
    EXPECT_TRUE(second.failures().empty()) << second.failures().front();
    auto again = second.states();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["scene"], "view.home");
    EXPECT_FALSE(second.printed("END API - login "));
    EXPECT_FALSE(second.printed("Random Number"));
    EXPECT_TRUE(second.printed("END API - member_info"));
    EXPECT_EQ(second.exitStatus, 0);
}

}  // namespace
