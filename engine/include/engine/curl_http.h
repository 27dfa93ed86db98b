// The real HTTP client: libcurl's multi interface driven by the loop as an event source.
// Nothing blocks the loop; several requests run at once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/http.h"
#include "engine/loop.h"

namespace eng {

class Files;

struct HttpLimits {
    Millis connectTimeout = 10'000;
    Millis totalTimeout = 30'000;         // the whole request, downloads included
    std::int64_t maxBodyBytes = 8 << 20;  // a longer reply is cut off and fails
    std::int64_t maxDownloadBytes = 256 << 20;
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

    // How many requests and downloads are still running.
    std::size_t active() const;

    struct Transfer;  // one running request (curl_http.cpp)

private:
    void collectFds(std::vector<pollfd>& fds) override;
    std::optional<Millis> timeout() override;
    void dispatch() override;

    RequestId start(std::unique_ptr<Transfer> transfer);
    void finish(std::uint64_t id, int curlCode);
    void failLater(std::unique_ptr<Transfer> transfer, std::string message);
    void drop(std::uint64_t id);

    static int onSocket(void* easy, int fd, int what, void* self, void* socketData);
    static int onTimer(void* multi, long timeoutMs, void* self);

    Loop& loop_;
    Files& files_;
    HttpLimits limits_;
    void* multi_ = nullptr;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
    std::map<int, short> sockets_;          // fd -> poll events curl wants
    std::optional<std::int64_t> deadline_;  // steady ms when curl's timer is due
    Lifetime lifetime_;
};

}  // namespace eng
