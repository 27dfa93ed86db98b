/*
 * Runs HTTP requests and downloads on libcurl's multi interface as a source of the engine's loop.
 * A call becomes a Transfer that waits in its host's queue until the total and per-host limits
 * leave room, then launch hands it to curl. collectFds and timeout say what to wait for; dispatch
 * feeds curl, reports download progress and passes completed transfers to finish. Failures found
 * before curl starts are reported by a posted task, not inside the call. transfers_ owns the
 * Transfer objects, while hosts_ holds ids and inFlight_ holds plain pointers to the running ones.
 */
#include "engine/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/files.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// The steady clock does not jump when the system time is changed. onTimer, timeout and dispatch
// use it together, so their values can be compared.
std::int64_t steadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A line break inside a method, header name or value would end that line of the request early;
// start refuses such requests.
bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Also removes the line ending that curl leaves on a header line. For " gzip\r\n" first is 1 and
// last is 4, so 4 characters are kept; blank text gives an empty string.
std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// "name:port" of an address, in lower case: what the per-host limit counts by. An address
// curl cannot read gives "" (its request fails when it runs).
std::string hostOf(const std::string& url) {
    std::string key;
    CURLU* parsed = curl_url();
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) key = host;
        // CURLU_DEFAULT_PORT fills in the scheme's port when the address names none. An http
        // address therefore counts under ":80" whether or not it says so, and https on the same
        // host counts separately under ":443".
        if (curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port)
            key += ":" + std::string(port);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// GET and HEAD without a body only read: they may ride a kept connection.
bool isIdempotentRead(const HttpRequest& request) {
    // The comparison is case-sensitive: a method written "get" is handled as a call that may
    // change something.
    return (request.method == "GET" || request.method == "HEAD") && request.body.empty();
}

// A total of zero would keep launchWaiting from starting anything, and curl reads a zero cap as no
// limit, so both values are raised to at least 1.
ConnectionLimits atLeastOne(ConnectionLimits limits) {
    limits.total = std::max<std::size_t>(1, limits.total);
    limits.perHost = std::max<std::size_t>(1, limits.perHost);
    return limits;
}

}  // namespace

// One request or download from call to final callback. It goes from Waiting to Running to Done, or
// to Failing when it is refused or cannot be launched. curl and inFlight_ hold its plain address,
// so it lives behind a unique_ptr: ownership can move while the object stays in place.
struct CurlHttpClient::Transfer {
    enum class Stage { Waiting, Running, Failing, Done };

    std::uint64_t id = 0;
    Stage stage = Stage::Waiting;
    std::string host;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpRequest request;
    ResponseHandler done;
    DownloadListener listener;
    Guard guard;
    HttpResponse response;
    // Largest accepted body in bytes, counted after decoding: maxBodyBytes for requests,
    // maxDownloadBytes for downloads.
    std::int64_t limit = 0;
    bool tooLarge = false;
    // Requests that went out and got no reply line yet: libcurl sends a request again on
    // another connection when a kept one dies before the reply, and that copy is refused.
    int sentUnanswered = 0;
    bool resendRefused = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Downloads only.
    bool isDownload = false;
    std::string fileName;
    BaseDir dir = BaseDir::Temporary;
    fs::path finalPath;
    // Non-empty while this transfer has a partial file to clean up. It is cleared once the file
    // has its final name, or when it could not be created.
    fs::path partPath;
    std::FILE* file = nullptr;
    bool writeFailed = false;
    bool beganSent = false;
    bool progressDirty = false;
    std::int64_t received = 0;

    // Does not take the handle out of the multi handle. A running transfer must go through release
    // first, or through the loop in the client's destructor.
    ~Transfer() {
        if (headerList) curl_slist_free_all(headerList);
        if (easy) curl_easy_cleanup(easy);
        if (file) std::fclose(file);
        if (!partPath.empty()) {
            std::error_code ec;
            fs::remove(partPath, ec);  // an unfinished download never stays behind
        }
    }

    // The status is filled in by finish, so Began and Progress carry its initial value. For a gzip
    // reply the expected size is the encoded length while the received count is of decoded bytes,
    // so the count can pass it.
    DownloadEvent event(DownloadEvent::Phase phase) const {
        DownloadEvent e;
        e.phase = phase;
        e.fileName = fileName;
        e.dir = dir;
        e.status = response.status;
        e.bytesTransferred = received;
        curl_off_t expected = -1;
        if (easy && curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) == CURLE_OK)
            e.bytesExpected = expected;
        return e;
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        // Tested before anything is stored, so a chunk is taken whole or not at all. With a limit
        // of 100 and 90 received, 10 more bytes pass and 11 are refused.
        if (self->received + static_cast<std::int64_t>(n) > self->limit) {
            self->tooLarge = true;
            return 0;  // curl stops with a write error
        }
        self->received += static_cast<std::int64_t>(n);
        if (self->isDownload) {
            if (std::fwrite(data, 1, n, self->file) != n) {
                self->writeFailed = true;
                return 0;
            }
            self->progressDirty = true;
        } else {
            self->response.body.append(data, n);
        }
        return n;
    }

    // Called each time libcurl is about to send the request, on a new or a kept connection.
    // A redirect's request follows a reply; a second send of the same request does not.
    static int onSend(void* user, char*, char*, int, int) {
        auto* self = static_cast<Transfer*>(user);
        // The first send raises the count to 1 and the reply's "HTTP/" line sets it back to 0, so
        // a redirect may send again. A repeat without a reply finds 1 and is aborted; finish turns
        // the flag into its message.
        if (self->sentUnanswered > 0) {
            self->resendRefused = true;
            return CURL_PREREQFUNC_ABORT;
        }
        ++self->sentUnanswered;
        return CURL_PREREQFUNC_OK;
    }

    // curl passes one complete header line per call. The first colon splits it, so later colons
    // stay in the value, and repeated headers stay separate entries in order of arrival. The blank
    // line that ends the headers has no colon and is ignored.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::string_view line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) {
            self->sentUnanswered = 0;
            self->response.headers.clear();  // a new reply (after a redirect or 100 Continue)
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            self->response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
        }
        return size * count;
    }
};

CurlHttpClient::CurlHttpClient(Loop& loop, Files& files, HttpLimits limits)
    : loop_(loop), files_(files), limits_(limits) {
    limits_.connections = atLeastOne(limits_.connections);
    static std::once_flag once;
    // curl's global set-up belongs to the process, so it runs once however many clients are made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    share_ = curl_share_init();
    // Lets a new connection resume an earlier TLS session with the same server. No lock callbacks
    // are set on the share, so the handles that use it must stay on one thread.
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlHttpClient::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlHttpClient::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    limitConnections(limits_.connections);
    loop_.addSource(this);
}

// Leaving the loop comes first, so it no longer calls a client that is being taken apart. Handles
// then leave the multi handle before clear() destroys them, and the multi handle goes after that.
// Owners of unfinished transfers get no callback from here.
CurlHttpClient::~CurlHttpClient() {
    loop_.removeSource(this);
    for (auto& [id, transfer] : transfers_)
        if (transfer->easy) curl_multi_remove_handle(multi_, transfer->easy);
    transfers_.clear();
    curl_multi_cleanup(multi_);
    curl_share_cleanup(share_);  // after every handle that used it
}

// Counts waiting transfers and failures not yet reported as well as running ones.
std::size_t CurlHttpClient::active() const { return transfers_.size(); }

// Raising the limits starts waiting transfers at once. Lowering them stops nothing: running
// transfers carry on, and new ones wait until the counts fall below the limits.
void CurlHttpClient::limitConnections(ConnectionLimits limits) {
    limits_.connections = atLeastOne(limits);
    // curl's own caps agree with ours, so it never holds back a transfer we let run (whose
    // time-out would then tick while it waits) and never keeps more sockets open.
    curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(limits_.connections.total));
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(limits_.connections.perHost));
    launchWaiting();
}

// curl reports here which sockets it wants watched, and sockets_ mirrors that for collectFds. IN
// is 1, OUT is 2 and both together are 3, so the bits are tested separately; REMOVE is a value of
// its own and is compared whole.
int CurlHttpClient::onSocket(void*, int fd, int what, void* self, void*) {
    auto* client = static_cast<CurlHttpClient*>(self);
    if (what == CURL_POLL_REMOVE) {
        client->sockets_.erase(fd);
    } else {
        short events = 0;
        if (what & CURL_POLL_IN) events |= POLLIN;
        if (what & CURL_POLL_OUT) events |= POLLOUT;
        client->sockets_[fd] = events;
    }
    return 0;
}

// curl keeps a single timer, so a new value replaces the old one and a negative value cancels it.
// Zero means as soon as possible: the deadline becomes now, timeout gives 0 and dispatch does the
// work, since curl must not be called back from inside this callback.
int CurlHttpClient::onTimer(void*, long timeoutMs, void* self) {
    auto* client = static_cast<CurlHttpClient*>(self);
    if (timeoutMs < 0)
        client->deadline_.reset();
    else
        client->deadline_ = steadyMillis() + timeoutMs;
    return 0;
}

RequestId CurlHttpClient::request(HttpRequest req, ResponseHandler done, Guard guard) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(req);
    transfer->done = std::move(done);
    transfer->guard = std::move(guard);
    transfer->limit = limits_.maxBodyBytes;
    return start(std::move(transfer));
}

RequestId CurlHttpClient::download(HttpRequest req, std::string fileName, BaseDir dir,
                                   DownloadListener listener, Guard guard) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(req);
    transfer->listener = std::move(listener);
    transfer->guard = std::move(guard);
    transfer->limit = limits_.maxDownloadBytes;
    transfer->isDownload = true;
    transfer->fileName = std::move(fileName);
    transfer->dir = dir;
    // Refused before the name is resolved, so no path is worked out for a directory that cannot be
    // written.
    if (dir == BaseDir::Resource) return refuse(std::move(transfer), "the resource directory is read-only");
    auto target = files_.path(transfer->fileName, dir);
    if (!target) return refuse(std::move(transfer), "refused file name");
    transfer->finalPath = *target;
    return start(std::move(transfer));
}

// The refused transfer is stored like a normal one, so the caller gets a usable id, can still
// cancel it, and hears of the failure later through its usual callback.
RequestId CurlHttpClient::refuse(std::unique_ptr<Transfer> transfer, std::string message) {
    const std::uint64_t id = nextId_++;
    transfer->id = id;
    transfers_.emplace(id, std::move(transfer));
    failLater(id, std::move(message));
    return RequestId{id};
}

// Frees the handle and the partial file now but reports the failure from a posted task, so the
// caller has its RequestId before the callback runs. The Failing stage keeps launchWaiting from
// picking the transfer up meanwhile.
void CurlHttpClient::failLater(std::uint64_t id, std::string message) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) return;
    Transfer& t = *found->second;
    release(t);
    t.stage = Transfer::Stage::Failing;
    if (t.easy) curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    if (t.file) std::fclose(t.file);
    t.file = nullptr;
    if (!t.partPath.empty()) {
        std::error_code ec;
        fs::remove(t.partPath, ec);
        t.partPath.clear();
    }
    loop_.post(
        [this, id, message] {
            auto found = transfers_.find(id);
            if (found == transfers_.end()) return;  // cancelled
            // Taken out of the map before the callbacks, so a listener that cancels this id finds
            // nothing and cannot destroy the transfer in use.
            auto transfer = std::move(found->second);
            transfers_.erase(found);
            if (!transfer->guard.alive()) return;
            if (transfer->isDownload) {
                if (!transfer->listener) return;
                // The Began listener may destroy the client or its own owner, so both guards are
                // tested before Ended is sent. A download that never started still reports Began
                // and then Ended.
                const Guard self = lifetime_.guard();
                transfer->listener(transfer->event(DownloadEvent::Phase::Began));
                if (!self.alive() || !transfer->guard.alive()) return;
                auto ended = transfer->event(DownloadEvent::Phase::Ended);
                ended.isError = true;
                ended.errorMessage = message;
                transfer->listener(ended);
            } else if (transfer->done) {
                HttpResponse response;
                response.networkError = true;
                response.errorMessage = message;
                transfer->done(response);
            }
        },
        lifetime_.guard());
}

// Checks the request before it is queued. A colon in a header name is refused because it would
// move the point where the value begins.
RequestId CurlHttpClient::start(std::unique_ptr<Transfer> transfer) {
    for (const auto& [name, value] : transfer->request.headers)
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos)
            return refuse(std::move(transfer), "invalid request header");
    if (hasLineBreak(transfer->request.method) || transfer->request.method.empty())
        return refuse(std::move(transfer), "invalid request method");

    // Ids rise with each accepted or refused call, so launchWaiting can treat the lower id as the
    // older one.
    const std::uint64_t id = nextId_++;
    transfer->id = id;
    transfer->host = hostOf(transfer->request.url);
    HostQueue& queue = hosts_[transfer->host];
    (transfer->isDownload ? queue.downloads : queue.requests).push_back(id);
    // Must come before launchWaiting, which discards queued ids that have no waiting transfer in
    // the map.
    transfers_.emplace(id, std::move(transfer));
    launchWaiting();
    return RequestId{id};
}

void CurlHttpClient::launchWaiting() {
    // Cancelling leaves the id in its host's queue. Such stale ids are recognised with this test
    // and dropped when they reach the front.
    auto waiting = [this](std::uint64_t id) {
        auto found = transfers_.find(id);
        return found != transfers_.end() && found->second->stage == Transfer::Stage::Waiting;
    };
    while (inFlight_.size() < limits_.connections.total) {
        // The oldest waiting request of a host with room, else its oldest waiting download.
        std::deque<std::uint64_t>* next = nullptr;
        bool nextIsDownload = true;
        for (auto& [host, queue] : hosts_) {
            if (queue.running >= limits_.connections.perHost) continue;
            for (auto* ids : {&queue.requests, &queue.downloads}) {
                while (!ids->empty() && !waiting(ids->front())) ids->pop_front();
                if (ids->empty()) continue;
                const bool isDownload = ids == &queue.downloads;
                // Requests beat downloads across hosts too, and age decides within a kind. If one
                // host offers download 3 and another offers request 7, request 7 goes first;
                // between requests 5 and 7 it is 5.
                if (!next || (!isDownload && nextIsDownload) ||
                    (isDownload == nextIsDownload && ids->front() < next->front())) {
                    next = ids;
                    nextIsDownload = isDownload;
                }
                break;  // a host's requests go before its downloads
            }
        }
        if (!next) break;
        const std::uint64_t id = next->front();
        // Removed before the launch, so a transfer that fails to start is not picked again and the
        // loop moves on to the next.
        next->pop_front();
        Transfer& t = *transfers_.at(id);
        if (!t.guard.alive()) {
            transfers_.erase(id);  // its owner left while it waited: it never goes out
            continue;
        }
        launch(t);
    }
    // Hosts with nothing running or queued are forgotten, or the map would keep an entry for every
    // host contacted. This waits until the loop is over because next points into these entries.
    std::erase_if(hosts_, [](const auto& entry) {
        const HostQueue& q = entry.second;
        return q.running == 0 && q.requests.empty() && q.downloads.empty();
    });
}

// Gives back the slot of a running transfer; in another stage it does nothing, so a second call
// cannot lower the count twice. A host with a running transfer is not pruned, so its entry is
// still there. Callers that want the free slot used call launchWaiting afterwards.
void CurlHttpClient::release(Transfer& t) {
    if (t.stage != Transfer::Stage::Running) return;
    t.stage = Transfer::Stage::Done;
    curl_multi_remove_handle(multi_, t.easy);
    inFlight_.erase(t.id);
    if (auto found = hosts_.find(t.host); found != hosts_.end()) --found->second.running;
}

// Prepares the handle, the partial file and the options, and takes a slot only after curl has
// accepted the handle. The earlier failures can therefore go to failLater without any count to
// undo.
bool CurlHttpClient::launch(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) {
        failLater(t.id, "cannot start a request");
        return false;
    }
    if (t.isDownload) {
        // The id is part of the partial name: transfer 7 passes "dl7", so two downloads to the
        // same target do not write into the same partial file.
        t.partPath = Files::partialPathFor(t.finalPath, "dl" + std::to_string(t.id));
        t.file = std::fopen(t.partPath.c_str(), "wbe");
        if (!t.file) {
            t.partPath.clear();
            failLater(t.id, "cannot write file");
            return false;
        }
    }
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // At most 5 redirects are followed, and the protocol list above holds for them too, so a
    // redirect cannot lead to another scheme.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, t.request.followRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits_.trustedCertificates.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, limits_.trustedCertificates.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connectTimeout));
    // Covers the whole transfer including the body. It starts once curl has the handle, so time
    // spent in our own queue does not count.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.totalTimeout));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip");  // decoded here; the body limit applies after
    curl_easy_setopt(e, CURLOPT_USERAGENT, "velora-engine/1");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    // Lets dispatch get from a finished curl handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_SHARE, share_);
    // At most once on the wire: a request lost after it went out is a network failure.
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Transfer::onSend);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);

    const std::string& method = t.request.method;
    if (!isIdempotentRead(t.request)) {
        // A call that may change something never meets a kept connection the server may be
        // closing at that moment (which would make it a failure it need not be), and leaves
        // none behind.
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    }
    if (method == "GET" && t.request.body.empty()) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        // Methods other than POST are sent by name. A DELETE without a body sends none, a PUT with
        // one takes the POST fields, and a POST sets them even when empty so that a length of 0
        // goes out.
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (method == "POST" || !t.request.body.empty()) {
            // With the size given, curl does not stop at a zero byte inside the body.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                             t.request.body.c_str());  // the body lives in the transfer
        }
    }
    // curl reads "Name:" without a value as an order to leave that header out; "Name;" is its form
    // for sending the header empty.
    for (const auto& [name, value] : t.request.headers)
        t.headerList =
            curl_slist_append(t.headerList, (value.empty() ? name + ";" : name + ": " + value).c_str());
    t.headerList = curl_slist_append(t.headerList, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
        failLater(t.id, "cannot start a request");
        return false;
    }
    t.stage = Transfer::Stage::Running;
    inFlight_.emplace(t.id, &t);
    ++hosts_[t.host].running;
    return true;
}

// Works for waiting, running and failing transfers, and the owner gets no callback. Once finish
// has taken a transfer out of the map, its id is unknown here and the result is false.
bool CurlHttpClient::cancel(RequestId id) {
    if (transfers_.find(id.value) == transfers_.end()) return false;
    drop(id.value);
    return true;
}

void CurlHttpClient::drop(std::uint64_t id) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) return;
    // Detaches the handle from curl and removes the plain pointer from inFlight_ before erase
    // destroys the transfer.
    release(*found->second);
    transfers_.erase(found);
    launchWaiting();
}

void CurlHttpClient::collectFds(std::vector<pollfd>& fds) {
    for (const auto& [fd, events] : sockets_) fds.push_back(pollfd{fd, events, 0});
}

// Zero while a download still has a Began or Progress to report, so those do not wait for the next
// socket event. Otherwise it is the time left to curl's deadline, 0 if that has passed, or no
// value when curl has set no timer.
std::optional<Millis> CurlHttpClient::timeout() {
    for (const auto& [id, t] : inFlight_)
        if (t->isDownload && t->easy && (!t->beganSent || t->progressDirty)) return 0;
    if (!deadline_) return std::nullopt;
    return std::max<std::int64_t>(0, *deadline_ - steadyMillis());
}

// Callbacks run at several points in here and may destroy the client, so self is tested after them
// before a member is touched again.
void CurlHttpClient::dispatch() {
    const Guard self = lifetime_.guard();

    // Work for owners that are gone is stopped, not finished.
    std::vector<std::uint64_t> orphaned;
    for (const auto& [id, t] : inFlight_)
        if (!t->guard.alive()) orphaned.push_back(id);
    for (auto id : orphaned) drop(id);

    auto eachDownload = [&](auto&& fn) {
        // The ids are copied first because a listener may cancel or start transfers, which changes
        // inFlight_ during the walk. Each id is looked up again before its turn.
        std::vector<std::uint64_t> ids;
        for (const auto& [id, t] : inFlight_)
            if (t->isDownload && t->easy) ids.push_back(id);
        for (auto id : ids) {
            if (!self.alive()) return;
            auto found = inFlight_.find(id);
            if (found != inFlight_.end()) fn(*found->second);
        }
    };
    eachDownload([](Transfer& t) {
        if (t.beganSent) return;
        t.beganSent = true;
        if (t.listener && t.guard.alive()) t.listener(t.event(DownloadEvent::Phase::Began));
    });
    if (!self.alive()) return;

    int running = 0;
    std::vector<pollfd> fds;
    collectFds(fds);
    // Asks for the present state without waiting. The list is a copy, since curl adds and removes
    // sockets_ entries through onSocket while the loop below runs.
    if (!fds.empty() && ::poll(fds.data(), fds.size(), 0) > 0) {
        for (const auto& p : fds) {
            if (!p.revents) continue;
            int mask = 0;
            // A hang-up is passed on as readable, so curl reads what is left and notices the end
            // of the connection.
            if (p.revents & (POLLIN | POLLHUP)) mask |= CURL_CSELECT_IN;
            if (p.revents & POLLOUT) mask |= CURL_CSELECT_OUT;
            if (p.revents & (POLLERR | POLLNVAL)) mask |= CURL_CSELECT_ERR;
            curl_multi_socket_action(multi_, p.fd, mask, &running);
        }
    }
    if (deadline_ && *deadline_ <= steadyMillis()) {
        // Cleared before the call because curl may set a new deadline through onTimer during it;
        // clearing afterwards would lose that one.
        deadline_.reset();
        curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
    }

    eachDownload([](Transfer& t) {
        if (!t.progressDirty) return;
        // Chunks that arrived in this round are reported as one Progress event. The flag goes down
        // before the listener runs.
        t.progressDirty = false;
        if (t.listener && t.guard.alive()) t.listener(t.event(DownloadEvent::Phase::Progress));
    });
    if (!self.alive()) return;

    // Collected before any is finished: finish removes handles from curl, after which their
    // messages are no longer valid, and its callbacks may start or cancel transfers.
    std::vector<std::pair<std::uint64_t, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (t) finished.emplace_back(t->id, msg->data.result);
    }
    for (const auto& [id, code] : finished) {
        if (!self.alive()) return;
        finish(id, code);
    }
}

void CurlHttpClient::finish(std::uint64_t id, int curlCode) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) return;  // cancelled by an earlier callback
    // Ownership moves here, so the transfer outlives its map entry and a callback cannot cancel it
    // while it is being reported.
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers_.erase(found);
    Transfer& t = *transfer;
    release(t);
    launchWaiting();  // the next in the queue goes out before anyone hears of this one

    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    const auto code = static_cast<CURLcode>(curlCode);
    std::string failure;
    // Our own flags come before curl's code. When onBody or onSend stops a transfer, curl reports
    // just a general write or callback error, while the flag knows the real cause.
    if (t.tooLarge) {
        failure = "reply larger than " + std::to_string(t.limit) + " bytes";
    } else if (t.writeFailed) {
        failure = "cannot write file";
    } else if (t.resendRefused) {
        failure = "connection lost after the request was sent (not sent again)";
    } else if (code != CURLE_OK) {
        failure = curl_easy_strerror(code);
        if (t.errorBuffer[0]) failure += std::string(": ") + t.errorBuffer;
    }

    // For a request an HTTP error status is not a failure: a 404 arrives with its status and body.
    // A download further down counts anything outside 200 to 299 as failed.
    if (!t.isDownload) {
        if (t.tooLarge) {
            t.response.overLimit = true;  // the server did answer: not a network failure
            t.response.errorMessage = failure;
            t.response.body.clear();
        } else if (!failure.empty()) {
            t.response.networkError = true;
            t.response.errorMessage = failure;
            t.response.body.clear();
        }
        if (t.done && t.guard.alive()) t.done(t.response);
        return;
    }

    auto ended = t.event(DownloadEvent::Phase::Ended);
    if (t.file) {
        // Buffered data may reach the disk only at the close, so a full disk can first show up
        // here. The check comes before the rename, so an incomplete file does not get the final
        // name.
        if (std::fclose(t.file) != 0 && failure.empty()) failure = "cannot write file";
        t.file = nullptr;
    }
    if (failure.empty() && (status < 200 || status >= 300)) failure = "HTTP status " + std::to_string(status);
    if (failure.empty()) {
        std::error_code ec;
        // The final name is touched only now, so a failed download leaves an earlier file there as
        // it was. If the rename fails, partPath stays set and the Transfer's destructor removes
        // the partial file.
        fs::rename(t.partPath, t.finalPath, ec);
        if (ec)
            failure = "cannot write file: " + ec.message();
        else
            t.partPath.clear();
    }
    if (failure.empty()) {
        ended.path = t.finalPath.string();
    } else {
        ended.isError = true;
        ended.errorMessage = failure;
    }
    // Listener and guard are taken out first because the reset below destroys the transfer that
    // holds them; ended already has its own copies of the texts.
    DownloadListener listener = std::move(t.listener);
    Guard guard = t.guard;
    transfer.reset();  // the partial file is gone before anyone hears of the failure
    if (listener && guard.alive()) listener(ended);
}

}  // namespace eng
