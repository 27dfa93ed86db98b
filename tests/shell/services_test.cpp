// The program's services as each front end gets them: an address the app opens outside
// itself starts the desktop's opener in a window run and nothing at all in a headless one;
// at the end of a run what the scenes and the loop hold ends while the services it calls
// are still there.
#include "shell/services.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/console.h"
#include "engine/curl_http.h"
#include "engine/webview.h"

namespace fs = std::filesystem;

namespace {

// Puts a stand-in `xdg-open` first on PATH that leaves a mark when it is started, and
// restores PATH afterwards.
class FakeOpenerOnPath {
public:
    explicit FakeOpenerOnPath(const fs::path& folder) : mark_(folder / "opened") {
        fs::create_directories(folder / "bin");
        const fs::path program = folder / "bin" / "xdg-open";
        std::ofstream(program) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << mark_.string() << "'\n";
        fs::permissions(program, fs::perms::owner_all);
        if (const char* path = std::getenv("PATH")) saved_ = path;
        ::setenv("PATH", ((folder / "bin").string() + ":" + saved_).c_str(), 1);
    }
    ~FakeOpenerOnPath() { ::setenv("PATH", saved_.c_str(), 1); }

    // What the stand-in was asked to open, once it has run (waits up to `patience`).
    std::string opened(std::chrono::milliseconds patience) const {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            std::ifstream in(mark_);
            std::string address;
            if (in && std::getline(in, address) && !address.empty()) return address;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
    }

private:
    fs::path mark_;
    std::string saved_;
};

TEST(Services, OnlyAWindowRunHandsAddressesToTheHost) {
    struct Case {
        bool headless;
        bool hostOpens;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.headless ? "headless" : "window");
        const fs::path folder = fs::temp_directory_path() /
                                ("velora-services-" + std::to_string(::getpid()) + (c.headless ? "h" : "w"));
        fs::remove_all(folder);
        {
            FakeOpenerOnPath host(folder);
            eng::console::Capture console;
            shell::Options options;
            options.headless = c.headless;
            shell::Services services(options, folder / "data");
            const std::string address = "https://store.example/app?id=velora&lang=th";

            EXPECT_TRUE(services.system().openURL(address));
            EXPECT_EQ(console.contains("System: headless, would open URL " + address), c.headless);
            // A started process would have left its mark well within this time.
            EXPECT_EQ(host.opened(std::chrono::milliseconds(c.hostOpens ? 5000 : 500)),
                      c.hostOpens ? address : "");
        }
        fs::remove_all(folder);
    }
}

// A loopback port that takes connections (the kernel completes them) and never answers:
// a request to it stays under way for as long as the test needs.
class SilentPort {
public:
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentPort() { ::close(fd_); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A web view that notes, as it ends, how many transfers the HTTP client is running.
class ProbeView : public eng::WebView {
public:
    using Log = std::map<std::string, std::size_t>;
    ProbeView(eng::Runtime& rt, Log& ended, std::string name)
        : eng::WebView(*rt.loop, *rt.http, *rt.files, 320, 400),
          http_(dynamic_cast<eng::CurlHttpClient&>(*rt.http)),
          ended_(ended),
          name_(std::move(name)) {}
    ~ProbeView() override { ended_[name_] = http_.active(); }

private:
    eng::CurlHttpClient& http_;
    Log& ended_;
    std::string name_;
};

// Web views still loading at the end of a run: one in the shown scene, one in a scene
// removed during the last pass (its objects wait in the loop), one owned by a timer that
// never fired. Each ends while the client is whole and cancels its load with it.
TEST(Services, AtTheEndOfARunWhatTheScenesAndTheLoopHoldEndsBeforeTheServices) {
    const fs::path folder = fs::temp_directory_path() / ("velora-services-end-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const SilentPort silent;
    for (const bool explicitShutdown : {true, false}) {
        SCOPED_TRACE(explicitShutdown ? "shutdown, then the services" : "the services alone");
        ProbeView::Log ended;
        {
            shell::Options options;
            options.headless = true;
            shell::Services services(options, folder / "data");
            eng::Runtime& rt = services.runtime();
            auto& http = dynamic_cast<eng::CurlHttpClient&>(*rt.http);
            for (const std::string name : {"shown", "removed"}) {
                rt.scenes->registerScene(name, [&rt, &ended, &silent, name] {
                    return std::make_unique<eng::CallbackScene>(
                        [&rt, &ended, &silent, name](eng::Scene& scene, const eng::SceneEvent& e) {
                            if (e.type == eng::SceneEventType::Create)
                                scene.view().add<ProbeView>(rt, ended, name)->request(silent.url("/" + name));
                        });
                });
            }
            rt.scenes->gotoScene("removed");
            rt.scenes->gotoScene("shown");
            auto timed = std::make_shared<std::unique_ptr<eng::Group>>(std::make_unique<eng::Group>());
            (*timed)->add<ProbeView>(rt, ended, "timed")->request(silent.url("/timed"));
            rt.loop->after(3'600'000, [timed] {});
            eng::SteadyClock watchdog;
            while (http.active() < 3 && watchdog.now() < 5000) services.loop().waitAndRun(20);
            ASSERT_EQ(http.active(), 3u) << "three loads under way";
            rt.scenes->removeScene("removed");
            timed.reset();
            EXPECT_TRUE(ended.empty()) << "nothing has ended yet";
            if (explicitShutdown) {
                services.shutdown();
                EXPECT_EQ(ended.size(), 3u);
                EXPECT_EQ(http.active(), 0u);
            }
        }
        ASSERT_EQ(ended.size(), 3u);
        // One after another, each with its own load and those of the views still to end.
        std::vector<std::size_t> running;
        for (const auto& [name, count] : ended) running.push_back(count);
        std::sort(running.begin(), running.end());
        EXPECT_EQ(running, (std::vector<std::size_t>{1, 2, 3}));
    }
    fs::remove_all(folder);
}

}  // namespace
