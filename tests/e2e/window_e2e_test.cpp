// The program as a tester drives it from a terminal: SIGINT and SIGTERM end it cleanly in
// the desktop window (on a virtual X display) and headless, stopping scripts/run ends the
// window it opened, a session done with mouse and keyboard in the window and recorded
// replays headless to the same page, and a reference screenshot holds when the fonts,
// language and time zone of the machine are others.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "end_to_end_test.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A program started with its output in a file, ended with the object if still running.
class Program {
public:
    Program(std::vector<std::string> args, const fs::path& output, std::vector<std::string> env = {}) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);  // a group of its own: a signal sent to the test reaches it only as sent
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, STDIN_FILENO);
            for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Program() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    void signal(int s) const { ::kill(pid_, s); }
    // The exit status (128 + N when a signal N ended it), or nullopt when still running.
    std::optional<int> waitExit(std::chrono::milliseconds limit) {
        const auto until = Clock::now() + limit;
        while (!status_ && Clock::now() < until) {
            int s = 0;
            if (::waitpid(pid_, &s, WNOHANG) == pid_)
                status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

bool waitForText(const fs::path& file, const std::string& text, std::chrono::seconds limit) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        if (readFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// An X server of its own on a free display number (Xvfb says which).
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            ::dup2(null, STDOUT_FILENO);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                     "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buf[32] = {};
        std::string number;
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0) {
            number.append(buf, static_cast<std::size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        ::close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (!number.empty()) display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // ":N", empty when no X server could be started.
    const std::string& name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

bool haveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// Whether any process still runs with `text` on its command line.
bool processWith(const std::string& text) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string cmdline = readFile(entry.path() / "cmdline");
        for (char& c : cmdline)
            if (c == '\0') c = ' ';
        if (cmdline.find(text) != std::string::npos) return true;
    }
    return false;
}

bool haveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// What `command` printed (standard output), run by the shell.
std::string output(const std::string& command) {
    std::string all;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) all += buf;
        ::pclose(p);
    }
    return all;
}

// A tester's mouse and keyboard on the app's window, by canvas units (320 x 580) mapped to
// the window's size as it was opened.
class Tester {
public:
    Tester(std::string display) : display_(std::move(display)) {}
    // Finds the app's window (up to 30 s); false when it never showed.
    bool findWindow() {
        for (int i = 0; i < 300 && window_.empty(); ++i) {
            std::string found = output(xdo("search --name '^VELORA$'"));
            if (auto end = found.find('\n'); end != std::string::npos) window_ = found.substr(0, end);
            if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (window_.empty()) return false;
        const std::string geometry = output(xdo("getwindowgeometry --shell " + window_));
        auto value = [&](const std::string& key) {
            const auto at = geometry.find(key + "=");
            return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size() + 1);
        };
        width_ = value("WIDTH");
        height_ = value("HEIGHT");
        return width_ > 0 && height_ > 0;
    }
    void click(double x, double y) const {
        run("mousemove --window " + window_ + " " + std::to_string(int(x * width_ / 320)) + " " +
            std::to_string(int(y * height_ / 580)) + " click 1");
    }
    void type(const std::string& text) const { run("type --delay 40 '" + text + "'"); }
    void key(const std::string& name) const { run("key " + name); }

private:
    std::string xdo(const std::string& args) const { return "DISPLAY=" + display_ + " xdotool " + args; }
    void run(const std::string& args) const { EXPECT_EQ(std::system(xdo(args).c_str()), 0) << args; }
    std::string display_, window_;
    int width_ = 0, height_ = 0;
};

// The JSON of every line of `text` that begins with `prefix`.
std::vector<nlohmann::json> reports(const std::string& text, const std::string& prefix) {
    std::vector<nlohmann::json> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(nlohmann::json::parse(line.substr(prefix.size())));
    return out;
}

using WindowEndToEnd = e2e::EndToEndTest;

TEST_F(WindowEndToEnd, SigintAndSigtermEndTheAppCleanlyInTheWindowAndHeadless) {
    if (!haveXvfb()) GTEST_SKIP() << "needs Xvfb";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const fs::path script = folder_ / "idle.velora";
    // Headless ends with its script, so that one waits long; the window stays open anyway.
    std::ofstream(script) << "wait 1000\nstate\nwait 60000\n";
    struct Case {
        bool window;
        int signal;
    };
    for (const Case c :
         {Case{true, SIGTERM}, Case{true, SIGINT}, Case{false, SIGTERM}, Case{false, SIGINT}}) {
        const std::string label = std::string(c.window ? "window" : "headless") + " " + ::strsignal(c.signal);
        const fs::path out = folder_ / "out.txt";
        std::vector<std::string> args = {e2e::appBinary().string(),
                                         "--data-dir",
                                         (folder_ / "data").string(),
                                         "--device",
                                         "hd",
                                         "--script",
                                         script.string()};
        if (!c.window) args.push_back("--headless");
        Program app(args, out,
                    {"DISPLAY=" + display.name(), "VELORA_SERVICE_URL=http://127.0.0.1:9",
                     "VELORA_STORE_URL=http://127.0.0.1:9", "VELORA_QR_URL=http://127.0.0.1:9"});
        ASSERT_TRUE(waitForText(out, "@state ", std::chrono::seconds(30))) << label << "\n" << readFile(out);
        EXPECT_NE(readFile(out).find("\"device\":{\"name\":\"hd\",\"width\":720,\"height\":1280}"),
                  std::string::npos)
            << label;
        app.signal(c.signal);
        const auto status = app.waitExit(std::chrono::seconds(10));
        ASSERT_TRUE(status) << label << ": still running 10 s after the signal";
        EXPECT_EQ(*status, 128 + c.signal) << label;
        // The app's exit steps ran: its database was closed.
        EXPECT_NE(readFile(out).find("DB Closed"), std::string::npos) << label << "\n" << readFile(out);
    }
}

TEST_F(WindowEndToEnd, StoppingScriptsRunEndsTheWindowAndTheService) {
    if (!haveXvfb()) GTEST_SKIP() << "needs Xvfb";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const fs::path data = folder_ / "run-data";
    const fs::path out = folder_ / "run.txt";
    Program run({"sh", (fs::path(VELORA_SOURCE_DIR) / "scripts" / "run").string()}, out,
                {"DISPLAY=" + display.name(), "VELORA_BUILD=" + std::string(VELORA_BINARY_DIR),
                 "VELORA_PORT=0", "VELORA_DATA_DIR=" + data.string()});
    // The app has opened its database: the window is up.
    ASSERT_TRUE(waitForText(out, "DB Connect", std::chrono::seconds(30))) << readFile(out);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(processWith("--data-dir " + data.string())) << "the app is not running";
    run.signal(SIGTERM);
    const auto status = run.waitExit(std::chrono::seconds(15));
    ASSERT_TRUE(status) << "scripts/run still running 15 s after SIGTERM";
    EXPECT_EQ(*status, 143);
    EXPECT_FALSE(processWith("--data-dir " + data.string())) << "the window app was left open";
    EXPECT_FALSE(processWith((data / "store").string())) << "the store service was left running";
    EXPECT_NE(readFile(out).find("DB Closed"), std::string::npos) << readFile(out);
}

TEST_F(WindowEndToEnd, ASessionRecordedInTheWindowReplaysHeadlessToTheSamePage) {
    if (!haveXvfb() || !haveXdotool()) GTEST_SKIP() << "needs Xvfb and xdotool";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";
    std::vector<std::string> env = {"DISPLAY=" + display.name()};
    for (const char* key : {"VELORA_SERVICE_URL=", "VELORA_STORE_URL=", "VELORA_QR_URL="})
        env.push_back(key + store.address());

    // The window's own script only reports (its lines are not the tester's, so they are not
    // recorded): it comes through a pipe, a line when the test asks.
    const fs::path pipe = folder_ / "observer";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path recording = folder_ / "session.velora";
    const fs::path windowOut = folder_ / "window.txt";
    Program window({e2e::appBinary().string(), "--device", "hd", "--data-dir", (folder_ / "window").string(),
                    "--record", recording.string(), "--script", pipe.string()},
                   windowOut, env);
    const int observer = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(observer, 0);
    auto ask = [&](const std::string& lines) {
        ASSERT_EQ(::write(observer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    };
    ask("waitfor \"เข้าสู่ระบบ\" 30000\nwaitidle 10000\nstate\n");
    ASSERT_TRUE(waitForText(windowOut, "@state ", std::chrono::seconds(40))) << readFile(windowOut);
    Tester tester(display.name());
    ASSERT_TRUE(tester.findWindow()) << "no VELORA window on " << display.name();

    // The member's login by mouse and keyboard: the user name field, its text, the password
    // (its field lifted with the form by now), the return key, then the button.
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(900)); };
    tester.click(140, 485);
    settle();
    tester.type("somchai");
    settle();
    ask("dump\n");
    ASSERT_TRUE(waitForText(windowOut, "@dump ", std::chrono::seconds(10)));
    double passwordY = 0;
    const nlohmann::json login = reports(readFile(windowOut), "@dump ").back();
    for (const auto& field : login["fields"])
        if (field["secure"] == true) passwordY = field["y"].get<double>() + field["h"].get<double>() / 2;
    ASSERT_GT(passwordY, 0) << readFile(windowOut);
    tester.click(140, passwordY);
    settle();
    tester.type("velora123");
    settle();
    tester.key("Return");
    settle();
    tester.click(273, 508);  // the form is down again: the return key put the keyboard away
    ask("waitfor \"สมชาย ใจดี\" 30000\nwaitidle 10000\nstate\n");
    ASSERT_TRUE(waitForText(windowOut, "\"page\":\"dashboard\"", std::chrono::seconds(40)))
        << readFile(windowOut);
    // On to the profile by the bottom bar, a pause on a calm page, and the state it ends in.
    settle();
    tester.click(96, 548);
    settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ask("waitidle 10000\nstate\ndump\n");
    ASSERT_TRUE(waitForText(windowOut, "@dump {\"scene\":\"view.home\",\"page\":\"A_Profile",
                            std::chrono::seconds(20)))
        << readFile(windowOut);
    ::close(observer);
    window.signal(SIGTERM);
    const auto ended = window.waitExit(std::chrono::seconds(10));
    ASSERT_TRUE(ended) << "the window did not end";
    EXPECT_EQ(*ended, 128 + SIGTERM) << readFile(windowOut);

    const std::string recorded = readFile(recording);
    // The field found again by its label, the password kept out of the file, the return
    // key, a pause that waited for the app and one that simply waited.
    for (const char* line : {"tap \"ชื่อผู้ใช้\"\n", "focus \"ชื่อผู้ใช้\"\ntype \"somchai\"\n",
                             "typesecret VELORA_SECRET_1\n", "\nsubmit\n", "\nwaitidle\n", "\nwait "})
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " not in\n" << recorded;
    EXPECT_EQ(recorded.find("velora123"), std::string::npos) << recorded;

    // The replay, on a first start of its own, with the password given to it.
    const fs::path replay = folder_ / "replay.velora";
    std::ofstream(replay) << recorded << "waitidle 10000\nstate\ndump\nquit\n";
    const fs::path replayOut = folder_ / "replay.txt";
    env.push_back("VELORA_SECRET_1=velora123");
    Program headless({e2e::appBinary().string(), "--headless", "--device", "hd", "--data-dir",
                      (folder_ / "replay").string(), "--script", replay.string()},
                     replayOut, env);
    const auto status = headless.waitExit(std::chrono::seconds(120));
    ASSERT_TRUE(status) << "the replay did not end";
    const std::string replayed = readFile(replayOut);
    EXPECT_EQ(*status, 0) << replayed << "\n" << recorded;
    const auto windowStates = reports(readFile(windowOut), "@state ");
    const auto replayStates = reports(replayed, "@state ");
    ASSERT_FALSE(replayStates.empty()) << replayed;
    EXPECT_EQ(replayStates.back(), windowStates.back());
    const auto windowDump = reports(readFile(windowOut), "@dump ").back();
    const auto replayDumps = reports(replayed, "@dump ");
    ASSERT_FALSE(replayDumps.empty()) << replayed;
    EXPECT_EQ(replayDumps.back()["page"], windowDump["page"]);
    EXPECT_EQ(replayDumps.back()["fields"], windowDump["fields"]);
    EXPECT_EQ(replayDumps.back()["texts"], windowDump["texts"]);
}

TEST_F(WindowEndToEnd, AReferenceHoldsUnderAnotherMachinesFontsLanguageAndTimeZone) {
    e2e::StoreProcess store(folder_, e2e::storeBinary());
    ASSERT_FALSE(store.address().empty()) << "velora-store did not report its address";
    const fs::path reference = folder_ / "refs" / "login.png";
    const std::string first =
        "waitfor \"เข้าสู่ระบบ\" 15000\nwaitidle\ncompare \"" + reference.string() + "\" 0.5\n";
    auto play = [&](const std::string& name, std::vector<std::string> env, bool update) {
        const fs::path script = folder_ / (name + ".velora");
        std::ofstream(script) << first
                              << (update ? ""
                                         : "focus \"ชื่อผู้ใช้\"\ntype somchai\nwaitidle\ncompare \"" +
                                               reference.string() + "\" 0.5\n")
                              << "quit\n";
        const fs::path out = folder_ / (name + ".txt");
        std::vector<std::string> args = {e2e::appBinary().string(), "--headless", "--data-dir",
                                         (folder_ / name).string(), "--script",   script.string()};
        if (update) args.push_back("--update-references");
        for (const char* key : {"VELORA_SERVICE_URL=", "VELORA_STORE_URL=", "VELORA_QR_URL="})
            env.push_back(key + store.address());
        Program app(args, out, env);
        const auto status = app.waitExit(std::chrono::seconds(60));
        EXPECT_TRUE(status) << name;
        return std::make_pair(status.value_or(-1), readFile(out));
    };
    auto [written, writeLog] = play("here", {}, true);
    ASSERT_EQ(written, 0) << writeLog;
    ASSERT_TRUE(fs::exists(reference));

    // Another machine: other system fonts first in line for every family, another
    // language and time zone, an empty font cache.
    const fs::path fonts = folder_ / "fonts.conf";
    std::ofstream(fonts) << R"(<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>)"
                         << (folder_ / "fc-cache").string() << R"(</cachedir>
<alias binding="strong"><family>sans-serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
<alias binding="strong"><family>serif</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>)";
    auto [status, log] =
        play("there",
             {"FONTCONFIG_FILE=" + fonts.string(), "LANG=C", "LC_ALL=C", "TZ=America/New_York",
              "HOME=" + (folder_ / "home").string(), "XDG_CACHE_HOME=" + (folder_ / "cache").string()},
             false);
    // The first screen is the reference (a few edge pixels of the pictures may come out a
    // shade apart from run to run: far fewer than a single word in another face would
    // change); the one with a name typed is not.
    EXPECT_EQ(log.find("@fail line 3"), std::string::npos) << log;
    EXPECT_EQ(status, 1) << log;
    EXPECT_NE(log.find("@fail line 7 (compare"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(folder_ / "refs" / "login.diff.png"));
}

}  // namespace
