// The HTTP client interface: requests with headers and body, downloads into a file with
// progress events, and cancellation. Completions are delivered on the loop thread, later,
// never inside the call that started them. A network failure (no HTTP exchange, a
// time-out, a cut-off reply) is reported apart from a reply of any status.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/basedir.h"
#include "engine/lifetime.h"

namespace eng {

// Ordered name/value pairs; a name may repeat.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The first value of `name` (compared without case), if any.
std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name);

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
};

struct HttpResponse {
    bool networkError = false;  // no usable HTTP exchange; errorMessage says why
    std::string errorMessage;
    int status = 0;  // the HTTP status when a reply arrived
    HttpHeaders headers;
    std::string body;

    bool ok() const { return !networkError && status >= 200 && status < 300; }
    std::optional<std::string> header(std::string_view name) const { return findHeader(headers, name); }
};

struct RequestId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RequestId&) const = default;
};

struct DownloadEvent {
    enum class Phase { Began, Progress, Ended };
    Phase phase = Phase::Began;
    // Set on Ended when the download failed: network failure or a non-2xx status. No
    // file is then left under the real name (an older file of that name stays as it was).
    bool isError = false;
    std::string errorMessage;
    int status = 0;
    std::int64_t bytesTransferred = 0;
    std::int64_t bytesExpected = -1;  // -1 while unknown
    std::string fileName;
    BaseDir dir = BaseDir::Temporary;
    std::string path;  // the final file (on a successful Ended)
};

using ResponseHandler = std::function<void(const HttpResponse&)>;
using DownloadListener = std::function<void(const DownloadEvent&)>;

class HttpClient {
public:
    virtual ~HttpClient() = default;

    // `done` runs exactly once, later, on the loop thread, unless the guard's owner is
    // gone by then or the request was cancelled.
    virtual RequestId request(HttpRequest req, ResponseHandler done, Guard guard = {}) = 0;

    // Downloads into `fileName` (a plain name) of `dir`: Began, any number of Progress,
    // then one Ended. The file is written under a temporary name and renamed into place
    // only when complete with a 2xx status. A refused name ends with isError at once
    // (still delivered later, like every event).
    virtual RequestId download(HttpRequest req, std::string fileName, BaseDir dir, DownloadListener listener,
                               Guard guard = {}) = 0;

    // Stops a running request or download; its callback never runs. False when it had
    // already finished or was unknown.
    virtual bool cancel(RequestId id) = 0;
};

}  // namespace eng
