// The HTTP client interface: requests with headers and body, downloads into a file with
// progress events, and cancellation. Completions are delivered on the loop thread, later,
// never inside the call that started them. A network failure (no HTTP exchange, a
// time-out, a cut-off reply) is reported apart from a reply of any status, and a reply
// longer than the client takes is reported apart from both.
#pragma once

#include <cstddef>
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
    // When false, a redirect reply (3xx with Location) is handed over as it came, for a
    // caller that follows redirects itself (a web view sends each hop its own cookies).
    bool followRedirects = true;
};

// The longest reply body a request takes by default; downloads into files may be longer.
inline constexpr std::int64_t kMaxReplyBytes = 8 << 20;

struct HttpResponse {
    bool networkError = false;  // no usable HTTP exchange; errorMessage says why
    std::string errorMessage;
    int status = 0;  // the HTTP status when a reply arrived
    HttpHeaders headers;
    std::string body;
    // A reply came but its body passed the client's limit: the body is dropped and
    // errorMessage names the limit. Not a network failure.
    bool overLimit = false;

    bool ok() const { return !networkError && !overLimit && status >= 200 && status < 300; }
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

// How many requests and downloads run at once: in all, and to one host (name and port).
// The rest wait their turn.
struct ConnectionLimits {
    std::size_t total = 16;
    std::size_t perHost = 6;
    bool operator==(const ConnectionLimits&) const = default;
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

    // Takes effect for what starts from now on (a limit of 0 counts as 1). Requests and
    // downloads beyond the limits wait in the order they were made, requests before
    // downloads: a web-service call is never stuck behind a long list of pictures. A client
    // that keeps no connections of its own has nothing to limit.
    virtual void limitConnections(ConnectionLimits) {}
};

}  // namespace eng
