// A loopback HTTP/1.1 server on plain sockets for the tests of "one request goes out once":
// it keeps connections alive like any server, reads each request whole, and then either
// answers it or closes the connection without a byte of reply, as a server or proxy that
// loses the connection after the request arrived. It records every request it read, with
// the connection it came on, and can close the connections that wait idle between requests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class DroppingServer {
public:
    struct Request {
        std::string method;
        std::string target;
        std::string head;  // the request line and header lines, as sent
        std::string body;
        int connection = 0;  // 1 for the first connection accepted, 2 for the next, ...
        // The value of `name` in a form body ("service" of a web-service call), "" if none.
        std::string formField(const std::string& name) const {
            const std::string key = name + "=";
            std::size_t at = 0;
            while (at <= body.size()) {
                const std::size_t end = std::min(body.find('&', at), body.size());
                if (body.compare(at, key.size(), key) == 0)
                    return body.substr(at + key.size(), end - at - key.size());
                at = end + 1;
            }
            return {};
        }
    };
    // What to do with a request read whole: a reply body (sent as JSON with status 200; a
    // text beginning "HTTP/" is sent as the whole reply), or nullopt to close the
    // connection without replying.
    using Answer = std::function<std::optional<std::string>(const Request&)>;

    explicit DroppingServer(Answer answer) : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 64);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~DroppingServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        acceptor_.join();
        {
            std::lock_guard lock(mutex_);
            for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
        }
        for (auto& t : workers_) t.join();
    }
    DroppingServer(const DroppingServer&) = delete;
    DroppingServer& operator=(const DroppingServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // How many requests for web-service operation `service` arrived.
    std::size_t count(const std::string& service) const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(
            std::count_if(requests_.begin(), requests_.end(),
                          [&](const Request& r) { return r.formField("service") == service; }));
    }
    std::size_t countTarget(const std::string& target) const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count_if(requests_.begin(), requests_.end(),
                                                      [&](const Request& r) { return r.target == target; }));
    }
    int connectionsAccepted() const { return accepted_; }
    // How many connections are open now, waiting for a request.
    std::size_t idleConnections() const {
        std::lock_guard lock(mutex_);
        return idle_.size();
    }
    // Closes every connection that waits for its next request, as a server's keep-alive
    // time-out does, and returns how many it closed.
    std::size_t closeIdleConnections() {
        std::lock_guard lock(mutex_);
        for (int fd : idle_) ::shutdown(fd, SHUT_RDWR);
        const std::size_t closed = idle_.size();
        idle_.clear();
        return closed;
    }

private:
    void acceptLoop() {
        while (!stopping_) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) {
                if (stopping_) return;
                continue;
            }
            const int number = ++accepted_;
            std::lock_guard lock(mutex_);
            open_.insert(fd);
            workers_.emplace_back([this, fd, number] { serve(fd, number); });
        }
    }

    // Reads one request whole into `request`; false when the connection ended first.
    bool readRequest(int fd, std::string& buffer, Request& request) {
        std::size_t headerEnd;
        while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos)
            if (!readMore(fd, buffer)) return false;
        const std::string head = buffer.substr(0, headerEnd);
        request.head = head;
        const std::size_t firstSpace = head.find(' ');
        const std::size_t secondSpace = head.find(' ', firstSpace + 1);
        request.method = head.substr(0, firstSpace);
        request.target = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        std::size_t length = 0;
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (const auto at = lower.find("\r\ncontent-length:"); at != std::string::npos)
            length = std::strtoul(lower.c_str() + at + 17, nullptr, 10);
        while (buffer.size() < headerEnd + 4 + length)
            if (!readMore(fd, buffer)) return false;
        request.body = buffer.substr(headerEnd + 4, length);
        buffer.erase(0, headerEnd + 4 + length);
        return true;
    }

    static bool readMore(int fd, std::string& buffer) {
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    void serve(int fd, int number) {
        std::string buffer;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (buffer.empty()) idle_.insert(fd);
            }
            Request request;
            request.connection = number;
            const bool whole = readRequest(fd, buffer, request);
            {
                std::lock_guard lock(mutex_);
                idle_.erase(fd);
                if (whole) requests_.push_back(request);
            }
            if (!whole) break;
            const std::optional<std::string> reply = answer_(request);
            if (!reply) break;
            const std::string out =
                reply->rfind("HTTP/", 0) == 0
                    ? *reply
                    : "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          std::to_string(reply->size()) + "\r\n\r\n" + *reply;
            if (::send(fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) break;
        }
        std::lock_guard lock(mutex_);
        idle_.erase(fd);
        open_.erase(fd);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    Answer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::thread acceptor_;
    std::vector<std::thread> workers_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::set<int> open_;
    std::set<int> idle_;
};

}  // namespace testing_support
