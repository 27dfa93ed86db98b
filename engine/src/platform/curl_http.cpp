#include "engine/curl_http.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/files.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

std::int64_t steadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

struct CurlHttpClient::Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpRequest request;
    ResponseHandler done;
    DownloadListener listener;
    Guard guard;
    HttpResponse response;
    std::int64_t limit = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Downloads only.
    bool isDownload = false;
    std::string fileName;
    BaseDir dir = BaseDir::Temporary;
    fs::path finalPath;
    fs::path partPath;
    std::FILE* file = nullptr;
    bool writeFailed = false;
    bool beganSent = false;
    bool progressDirty = false;
    std::int64_t received = 0;

    ~Transfer() {
        if (headerList) curl_slist_free_all(headerList);
        if (easy) curl_easy_cleanup(easy);
        if (file) std::fclose(file);
        if (!partPath.empty()) {
            std::error_code ec;
            fs::remove(partPath, ec);  // an unfinished download never stays behind
        }
    }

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

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::string_view line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) {
            self->response.headers.clear();  // a new reply (after a redirect or 100 Continue)
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            self->response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
        }
        return size * count;
    }
};

CurlHttpClient::CurlHttpClient(Loop& loop, Files& files, HttpLimits limits)
    : loop_(loop), files_(files), limits_(limits) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlHttpClient::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlHttpClient::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    loop_.addSource(this);
}

CurlHttpClient::~CurlHttpClient() {
    loop_.removeSource(this);
    for (auto& [id, transfer] : transfers_)
        if (transfer->easy) curl_multi_remove_handle(multi_, transfer->easy);
    transfers_.clear();
    curl_multi_cleanup(multi_);
}

std::size_t CurlHttpClient::active() const { return transfers_.size(); }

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
    if (dir == BaseDir::Resource) {
        failLater(std::move(transfer), "the resource directory is read-only");
        return RequestId{nextId_ - 1};
    }
    auto target = files_.path(transfer->fileName, dir);
    if (!target) {
        failLater(std::move(transfer), "refused file name");
        return RequestId{nextId_ - 1};
    }
    transfer->finalPath = *target;
    return start(std::move(transfer));
}

void CurlHttpClient::failLater(std::unique_ptr<Transfer> transfer, std::string message) {
    const std::uint64_t id = nextId_++;
    transfer->id = id;
    if (transfer->easy) curl_easy_cleanup(transfer->easy);
    transfer->easy = nullptr;
    if (transfer->file) std::fclose(transfer->file);
    transfer->file = nullptr;
    if (!transfer->partPath.empty()) {
        std::error_code ec;
        fs::remove(transfer->partPath, ec);
        transfer->partPath.clear();
    }
    transfers_.emplace(id, std::move(transfer));
    loop_.post(
        [this, id, message] {
            auto found = transfers_.find(id);
            if (found == transfers_.end()) return;  // cancelled
            auto transfer = std::move(found->second);
            transfers_.erase(found);
            if (!transfer->guard.alive()) return;
            if (transfer->isDownload) {
                if (!transfer->listener) return;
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

RequestId CurlHttpClient::start(std::unique_ptr<Transfer> transfer) {
    Transfer& t = *transfer;
    for (const auto& [name, value] : t.request.headers)
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value) ||
            name.find(':') != std::string::npos) {
            failLater(std::move(transfer), "invalid request header");
            return RequestId{nextId_ - 1};
        }
    if (hasLineBreak(t.request.method) || t.request.method.empty()) {
        failLater(std::move(transfer), "invalid request method");
        return RequestId{nextId_ - 1};
    }
    t.easy = curl_easy_init();
    if (!t.easy) {
        failLater(std::move(transfer), "cannot start a request");
        return RequestId{nextId_ - 1};
    }
    if (t.isDownload) {
        t.partPath = Files::partialPathFor(t.finalPath, "dl" + std::to_string(nextId_));
        t.file = std::fopen(t.partPath.c_str(), "wbe");
        if (!t.file) {
            t.partPath.clear();
            failLater(std::move(transfer), "cannot write file");
            return RequestId{nextId_ - 1};
        }
    }

    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connectTimeout));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.totalTimeout));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip");  // decoded here; the body limit applies after
    curl_easy_setopt(e, CURLOPT_USERAGENT, "velora-engine/1");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);

    const std::string& method = t.request.method;
    if (method == "GET" && t.request.body.empty()) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (method == "POST" || !t.request.body.empty()) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                             t.request.body.c_str());  // the body lives in the transfer
        }
    }
    for (const auto& [name, value] : t.request.headers)
        t.headerList =
            curl_slist_append(t.headerList, (value.empty() ? name + ";" : name + ": " + value).c_str());
    t.headerList = curl_slist_append(t.headerList, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

    const std::uint64_t id = nextId_++;
    t.id = id;
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        failLater(std::move(transfer), "cannot start a request");
        return RequestId{nextId_ - 1};
    }
    transfers_.emplace(id, std::move(transfer));
    return RequestId{id};
}

bool CurlHttpClient::cancel(RequestId id) {
    if (transfers_.find(id.value) == transfers_.end()) return false;
    drop(id.value);
    return true;
}

void CurlHttpClient::drop(std::uint64_t id) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) return;
    if (found->second->easy) curl_multi_remove_handle(multi_, found->second->easy);
    transfers_.erase(found);
}

void CurlHttpClient::collectFds(std::vector<pollfd>& fds) {
    for (const auto& [fd, events] : sockets_) fds.push_back(pollfd{fd, events, 0});
}

std::optional<Millis> CurlHttpClient::timeout() {
    for (const auto& [id, t] : transfers_)
        if (t->isDownload && t->easy && (!t->beganSent || t->progressDirty)) return 0;
    if (!deadline_) return std::nullopt;
    return std::max<std::int64_t>(0, *deadline_ - steadyMillis());
}

void CurlHttpClient::dispatch() {
    const Guard self = lifetime_.guard();

    // Work for owners that are gone is stopped, not finished.
    std::vector<std::uint64_t> orphaned;
    for (const auto& [id, t] : transfers_)
        if (t->easy && !t->guard.alive()) orphaned.push_back(id);
    for (auto id : orphaned) drop(id);

    auto eachDownload = [&](auto&& fn) {
        std::vector<std::uint64_t> ids;
        for (const auto& [id, t] : transfers_)
            if (t->isDownload && t->easy) ids.push_back(id);
        for (auto id : ids) {
            if (!self.alive()) return;
            auto found = transfers_.find(id);
            if (found != transfers_.end()) fn(*found->second);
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
    if (!fds.empty() && ::poll(fds.data(), fds.size(), 0) > 0) {
        for (const auto& p : fds) {
            if (!p.revents) continue;
            int mask = 0;
            if (p.revents & (POLLIN | POLLHUP)) mask |= CURL_CSELECT_IN;
            if (p.revents & POLLOUT) mask |= CURL_CSELECT_OUT;
            if (p.revents & (POLLERR | POLLNVAL)) mask |= CURL_CSELECT_ERR;
            curl_multi_socket_action(multi_, p.fd, mask, &running);
        }
    }
    if (deadline_ && *deadline_ <= steadyMillis()) {
        deadline_.reset();
        curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
    }

    eachDownload([](Transfer& t) {
        if (!t.progressDirty) return;
        t.progressDirty = false;
        if (t.listener && t.guard.alive()) t.listener(t.event(DownloadEvent::Phase::Progress));
    });
    if (!self.alive()) return;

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
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers_.erase(found);
    Transfer& t = *transfer;
    curl_multi_remove_handle(multi_, t.easy);

    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    const auto code = static_cast<CURLcode>(curlCode);
    std::string failure;
    if (t.tooLarge) {
        failure = "reply larger than " + std::to_string(t.limit) + " bytes";
    } else if (t.writeFailed) {
        failure = "cannot write file";
    } else if (code != CURLE_OK) {
        failure = curl_easy_strerror(code);
        if (t.errorBuffer[0]) failure += std::string(": ") + t.errorBuffer;
    }

    if (!t.isDownload) {
        if (!failure.empty()) {
            t.response.networkError = true;
            t.response.errorMessage = failure;
            t.response.body.clear();
        }
        if (t.done && t.guard.alive()) t.done(t.response);
        return;
    }

    auto ended = t.event(DownloadEvent::Phase::Ended);
    if (t.file) {
        if (std::fclose(t.file) != 0 && failure.empty()) failure = "cannot write file";
        t.file = nullptr;
    }
    if (failure.empty() && (status < 200 || status >= 300)) failure = "HTTP status " + std::to_string(status);
    if (failure.empty()) {
        std::error_code ec;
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
    DownloadListener listener = std::move(t.listener);
    Guard guard = t.guard;
    transfer.reset();  // the partial file is gone before anyone hears of the failure
    if (listener && guard.alive()) listener(ended);
}

}  // namespace eng
