// Test helpers for code that talks to the network: a cpp-httplib server on a free
// loopback port run on its own thread, a throw-away data folder, and a loop driver with a
// watchdog so a hang fails the test instead of blocking it.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/loop.h"

namespace testing_support {

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& http() { return server_; }

    // Call after the handlers are set. `address` is any loopback address (127.0.0.2 gives a
    // second host beside 127.0.0.1).
    void start(const std::string& address = "127.0.0.1") {
        address_ = address;
        port_ = server_.bind_to_any_port(address_);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    void stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    // `path` on this server, reached by `host` (its address unless a name is given).
    std::string url(const std::string& path, const std::string& host = {}) const {
        return "http://" + (host.empty() ? address_ : host) + ":" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    std::string address_ = "127.0.0.1";
    int port_ = 0;
};

// A port on which nothing listens (bound without listening, then closed).
inline int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velora-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs the (real-clock) loop until pred() holds; false after `limitMs` of wall time.
inline bool runUntil(eng::Loop& loop, const std::function<bool()>& pred, eng::Millis limitMs = 10'000) {
    eng::SteadyClock watchdog;
    while (!pred()) {
        if (watchdog.now() > limitMs) return false;
        loop.waitAndRun(50);
    }
    return true;
}

}  // namespace testing_support
