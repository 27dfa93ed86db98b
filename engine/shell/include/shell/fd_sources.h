// Event sources of the front ends: script text read from a descriptor (a file or
// standard input) without blocking the loop, and SIGINT/SIGTERM turned into a loop event.
#pragma once

#include <functional>
#include <string_view>

#include "engine/loop.h"

namespace shell {

// Reads from `fd` whenever it is readable and hands the bytes on; at end of input (or a
// read error) calls onEnd once and stops watching. The descriptor is not closed.
class FdReader final : public eng::EventSource {
public:
    FdReader(int fd, std::function<void(std::string_view)> onBytes, std::function<void()> onEnd);
    void collectFds(std::vector<pollfd>& fds) override;
    std::optional<eng::Millis> timeout() override { return std::nullopt; }
    void dispatch() override;
    bool ended() const { return ended_; }

private:
    int fd_;
    std::function<void(std::string_view)> onBytes_;
    std::function<void()> onEnd_;
    bool ended_ = false;
};

// While it lives, SIGINT and SIGTERM call `onSignal` on the loop thread (through a pipe the
// handler writes to) instead of killing the program.
class SignalSource final : public eng::EventSource {
public:
    explicit SignalSource(std::function<void(int signal)> onSignal);
    ~SignalSource() override;
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;
    void collectFds(std::vector<pollfd>& fds) override;
    std::optional<eng::Millis> timeout() override { return std::nullopt; }
    void dispatch() override;

private:
    std::function<void(int)> onSignal_;
};

}  // namespace shell
