// The headless `velora` program reading its automation commands from a pipe, one at a
// time, so that a test can look at what the app shows (a dump, an alert) before it decides
// on the next command: a confirmation number read off the screen and typed back.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

class PipedApp {
public:
    // Starts the program `app` on the data folder `data` with every service address set to
    // `address`.
    PipedApp(const std::filesystem::path& app, const std::string& address, const std::filesystem::path& data);
    // Waits a moment for an app that was sent `quit`, then makes sure it has ended.
    ~PipedApp();
    PipedApp(const PipedApp&) = delete;
    PipedApp& operator=(const PipedApp&) = delete;

    void send(const std::string& command);
    // Sends a command that reports (state, dump, alert) and returns its JSON; null when no
    // report came within 60 s.
    nlohmann::json ask(const std::string& command);
    // Sends `quit` and waits for the program to end, reading what it prints on the way out
    // (a sanitizer's report goes to the same pipe): its exit status, or -1 when it did not
    // exit by itself within 60 s (it is then killed) or ended by a signal.
    int quit();
    // Every line since the start that begins with "@fail".
    std::vector<std::string> failures() const;
    // The last `n` lines read, for a failure message.
    std::string lastLines(std::size_t n = 15) const;

private:
    std::optional<std::string> readLine(const std::string& prefix);

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::vector<std::string> lines_;
};

// The texts of a dump, in drawing order.
std::vector<std::string> dumpTexts(const nlohmann::json& dump);

}  // namespace e2e
