// The program's services as each front end gets them: an address the app opens outside
// itself starts the desktop's opener in a window run and nothing at all in a headless one.
#include "shell/services.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/console.h"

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

}  // namespace
