// The real HTTP client: libcurl's multi interface driven by the loop as an event source.
// Nothing blocks the loop; several requests run at once, up to the connection limits, and
// the rest wait in a queue of their own (a waiting request's time-out has not begun).
// Every request goes out at most once: a connection lost after it was sent is a network
// failure, never a second copy. GET and HEAD may ride a kept connection; any other
// method (a web-service POST) goes on a connection of its own that is closed after.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/http.h"
#include "engine/loop.h"

namespace eng {

class Files;

struct HttpLimits {
    Millis connectTimeout = 10'000;
    Millis totalTimeout = 30'000;                // the whole request, downloads included
    std::int64_t maxBodyBytes = kMaxReplyBytes;  // a longer reply is dropped (overLimit)
    std::int64_t maxDownloadBytes = 256 << 20;
    ConnectionLimits connections;
    // A PEM file of the certificates trusted in place of the system's, for a loopback TLS
    // server of a test or benchmark; empty (the app's case): the system's.
    std::string trustedCertificates;
};

class CurlHttpClient final : public HttpClient, private EventSource {
public:
    CurlHttpClient(Loop& loop, Files& files, HttpLimits limits = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    RequestId request(HttpRequest req, ResponseHandler done, Guard guard = {}) override;
    RequestId download(HttpRequest req, std::string fileName, BaseDir dir, DownloadListener listener,
                       Guard guard = {}) override;
    bool cancel(RequestId id) override;
    void limitConnections(ConnectionLimits limits) override;

    // How many requests and downloads are not finished yet (waiting ones included).
    std::size_t active() const;
    // How many of them are on the network now.
    std::size_t running() const { return inFlight_.size(); }

    struct Transfer;  // one running request (curl_http.cpp)

private:
    void collectFds(std::vector<pollfd>& fds) override;
    std::optional<Millis> timeout() override;
    void dispatch() override;

    RequestId start(std::unique_ptr<Transfer> transfer);
    RequestId refuse(std::unique_ptr<Transfer> transfer, std::string message);
    bool launch(Transfer& transfer);
    void launchWaiting();
    void release(Transfer& transfer);
    void finish(std::uint64_t id, int curlCode);
    void failLater(std::uint64_t id, std::string message);
    void drop(std::uint64_t id);

    static int onSocket(void* easy, int fd, int what, void* self, void* socketData);
    static int onTimer(void* multi, long timeoutMs, void* self);

    Loop& loop_;
    Files& files_;
    HttpLimits limits_;
    void* multi_ = nullptr;
    void* share_ = nullptr;  // TLS sessions, so a new connection resumes rather than starts over
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
    // Waiting transfers by host, requests and downloads apart, each in the order made.
    // An id that is no longer waiting (cancelled, dropped) is skipped when reached.
    struct HostQueue {
        std::deque<std::uint64_t> requests;
        std::deque<std::uint64_t> downloads;
        std::size_t running = 0;
    };
    std::map<std::string, HostQueue> hosts_;
    // The running ones: what each pass of the loop looks at, however long the queue is.
    std::map<std::uint64_t, Transfer*> inFlight_;
    std::map<int, short> sockets_;          // fd -> poll events curl wants
    std::optional<std::int64_t> deadline_;  // steady ms when curl's timer is due
    Lifetime lifetime_;
};

}  // namespace eng
