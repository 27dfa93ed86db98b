/*
 * Stands in for a network client: requests are recorded in requests_ and their callbacks kept in
 * handlers_ under the same id. A reply comes either from the responder, asked through the loop, or
 * from a direct call to answer(), answerDownload() or fail(). A record leaves the pending state
 * once, and its callbacks are taken out of handlers_ before they run, so a second reply to the
 * same id returns false.
 */
#include "engine/fake_http.h"

#include <algorithm>

#include "engine/files.h"
#include "engine/loop.h"

namespace eng {

// Decodes the body as a form on each call; if a name occurs twice, the first value wins.
std::optional<std::string> FakeRequest::field(std::string_view name) const {
    for (auto& [key, value] : parseFormBody(request.body))
        if (key == name) return value;
    return std::nullopt;
}

FakeHttpClient::FakeHttpClient(Loop& loop, Files* files) : loop_(loop), files_(files) {}

FakeHttpClient::~FakeHttpClient() = default;

RequestId FakeHttpClient::request(HttpRequest req, ResponseHandler done, Guard guard) {
    const RequestId id{nextId_++};
    FakeRequest record;
    record.id = id;
    record.request = std::move(req);
    // Record and handlers must both be stored before the responder is offered the id, since the
    // reply is found through them.
    requests_.push_back(std::move(record));
    handlers_.push_back({id.value, Handlers{std::move(done), {}, std::move(guard)}});
    offerToResponder(id);
    return id;
}

RequestId FakeHttpClient::download(HttpRequest req, std::string fileName, BaseDir dir,
                                   DownloadListener listener, Guard guard) {
    const RequestId id{nextId_++};
    FakeRequest record;
    record.id = id;
    record.request = std::move(req);
    record.isDownload = true;
    record.fileName = std::move(fileName);
    record.dir = dir;
    requests_.push_back(std::move(record));
    handlers_.push_back({id.value, Handlers{{}, std::move(listener), std::move(guard)}});
    offerToResponder(id);
    return id;
}

void FakeHttpClient::offerToResponder(RequestId id) {
    // With no responder set, the request stays pending until someone answers, fails or cancels it
    // by id.
    if (!responder_) return;
    loop_.post(
        [this, id] {
            // The lambda carries only the id and looks the record up again, because the request
            // may have been cancelled or answered, or the responder removed, before the loop gets
            // here.
            const FakeRequest* record = byId(id);
            if (!record || !record->pending() || !responder_) return;
            auto response = responder_(*record);
            // A responder that returns nothing leaves the request pending, so it can still be
            // answered by hand.
            if (!response) return;
            if (response->networkError)
                fail(id, response->errorMessage);
            else if (record->isDownload)
                answerDownload(id, response->body, response->status);
            else
                answer(id, response->body, response->status, response->headers);
        },
        lifetime_.guard());
}

bool FakeHttpClient::cancel(RequestId id) {
    FakeRequest* record = find(id);
    if (!record || !record->pending()) return false;
    record->state = FakeRequest::State::Cancelled;
    // Dropping the handlers releases what they captured; no callback is told of the cancel. The
    // record itself stays in requests_, so searches and counts still see it.
    if (auto* h = handlers(id)) *h = Handlers{};
    return true;
}

FakeRequest* FakeHttpClient::find(RequestId id) {
    for (auto& record : requests_)
        if (record.id == id) return &record;
    return nullptr;
}

const FakeRequest* FakeHttpClient::byId(RequestId id) const {
    for (const auto& record : requests_)
        if (record.id == id) return &record;
    return nullptr;
}

FakeHttpClient::Handlers* FakeHttpClient::handlers(RequestId id) {
    for (auto& entry : handlers_)
        if (entry.first == id.value) return &entry.second;
    return nullptr;
}

std::vector<const FakeRequest*> FakeHttpClient::pendingRequests() const {
    std::vector<const FakeRequest*> out;
    for (const auto& record : requests_)
        if (record.pending()) out.push_back(&record);
    return out;
}

const FakeRequest* FakeHttpClient::findByUrl(std::string_view urlPart, bool pendingOnly) const {
    // Searches from the newest record back, so among repeated requests to one address the latest
    // is found.
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if ((!pendingOnly || it->pending()) && it->request.url.find(urlPart) != std::string::npos)
            return &*it;
    return nullptr;
}

const FakeRequest* FakeHttpClient::findByField(std::string_view name, std::string_view value,
                                               bool pendingOnly) const {
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if ((!pendingOnly || it->pending()) && it->field(name) == value) return &*it;
    return nullptr;
}

// Counts records in whatever state, cancelled and failed ones included.
std::size_t FakeHttpClient::countService(std::string_view service) const {
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(),
                      [&](const FakeRequest& r) { return r.field("service") == service; }));
}

// Expects the caller to have set the record's final state already, so a callback that tries to
// answer the same id again is turned away.
void FakeHttpClient::deliver(RequestId id, const HttpResponse& response) {
    auto* h = handlers(id);
    if (!h) return;
    Handlers taken = std::move(*h);  // the callback may start new requests
    *h = Handlers{};
    if (taken.guard.alive() && taken.done) taken.done(response);
}

bool FakeHttpClient::answer(RequestId id, std::string body, int status, HttpHeaders headers) {
    FakeRequest* record = find(id);
    if (!record || !record->pending()) return false;
    // Downloads report through events instead of a response, so the headers and the body limit
    // below do not apply to them.
    if (record->isDownload) return answerDownload(id, std::move(body), status);
    record->state = FakeRequest::State::Answered;
    HttpResponse response;
    response.status = status;
    response.headers = std::move(headers);
    // A body of exactly maxBodyBytes_ still passes. With a limit of 10, an 11-byte body is dropped
    // and overLimit set, while the status and headers are kept and the request counts as answered.
    if (static_cast<std::int64_t>(body.size()) > maxBodyBytes_) {
        response.overLimit = true;
        response.errorMessage = "reply larger than " + std::to_string(maxBodyBytes_) + " bytes";
    } else {
        response.body = std::move(body);
    }
    deliver(id, response);
    return true;
}

bool FakeHttpClient::answerJson(RequestId id, const nlohmann::json& value, int status) {
    return answer(id, value.dump(), status, {{"Content-Type", "application/json"}});
}

bool FakeHttpClient::fail(RequestId id, std::string message) {
    FakeRequest* record = find(id);
    if (!record || !record->pending()) return false;
    record->state = FakeRequest::State::Failed;
    // A failed download still sends Began before Ended, so listeners see the same opening and
    // closing events as for a successful one.
    if (record->isDownload) {
        auto* h = handlers(id);
        if (!h) return true;
        Handlers taken = std::move(*h);
        *h = Handlers{};
        if (!taken.guard.alive() || !taken.listener) return true;
        DownloadEvent event;
        event.fileName = record->fileName;
        event.dir = record->dir;
        event.phase = DownloadEvent::Phase::Began;
        taken.listener(event);
        // The listener may have ended its owner while handling Began; Ended must not reach it
        // then.
        if (!taken.guard.alive()) return true;
        event.phase = DownloadEvent::Phase::Ended;
        event.isError = true;
        event.errorMessage = std::move(message);
        taken.listener(event);
        return true;
    }
    HttpResponse response;
    response.networkError = true;
    response.errorMessage = std::move(message);
    deliver(id, response);
    return true;
}

// Plays a whole download in one call: Began, a single Progress at full size, then Ended. For 500
// bytes, Progress carries 500 of 500. The return value tells whether the id was a pending
// download, not whether the file was saved.
bool FakeHttpClient::answerDownload(RequestId id, std::string bytes, int status) {
    FakeRequest* record = find(id);
    if (!record || !record->pending() || !record->isDownload) return false;
    record->state = FakeRequest::State::Answered;
    // Name and directory are copied so that nothing below depends on the record while listeners
    // run and may add requests.
    const std::string fileName = record->fileName;
    const BaseDir dir = record->dir;
    auto* h = handlers(id);
    if (!h) return true;
    Handlers taken = std::move(*h);
    *h = Handlers{};

    DownloadEvent event;
    event.fileName = fileName;
    event.dir = dir;
    event.status = status;
    event.bytesExpected = static_cast<std::int64_t>(bytes.size());
    // Checks the guard before each event, as an earlier one may have ended the owner.
    auto send = [&](DownloadEvent::Phase phase) {
        event.phase = phase;
        if (taken.guard.alive() && taken.listener) taken.listener(event);
    };
    send(DownloadEvent::Phase::Began);
    event.bytesTransferred = event.bytesExpected;
    send(DownloadEvent::Phase::Progress);

    // Only a 2xx status writes the file, so the body of a 404 is never saved; Ended then carries
    // "HTTP status 404".
    const bool success = status >= 200 && status < 300;
    if (!success) {
        event.isError = true;
        event.errorMessage = "HTTP status " + std::to_string(status);
    } else if (!files_ || !files_->write(fileName, dir, bytes)) {
        event.isError = true;
        event.errorMessage = "cannot write file";
    } else {
        // path() can be dereferenced because write() has just accepted the same name and
        // directory.
        event.path = files_->path(fileName, dir)->string();
    }
    send(DownloadEvent::Phase::Ended);
    return true;
}

}  // namespace eng
