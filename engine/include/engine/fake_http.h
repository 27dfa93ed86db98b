// An in-process HTTP client for tests: records every request and lets the test answer,
// fail or hold each one, in any order. Answers are delivered at once, from the test's
// call; automatic responders answer on the next pass of the loop.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/http.h"
#include "engine/percent_codec.h"

namespace eng {

class Files;
class Loop;

struct FakeRequest {
    enum class State { Pending, Answered, Failed, Cancelled };

    RequestId id;
    HttpRequest request;
    bool isDownload = false;
    std::string fileName;  // downloads
    BaseDir dir = BaseDir::Temporary;
    State state = State::Pending;

    bool pending() const { return state == State::Pending; }
    // The form field `name` of the body (decoded), if the body has it.
    std::optional<std::string> field(std::string_view name) const;
    std::vector<std::pair<std::string, std::string>> form() const { return parseFormBody(request.body); }
};

class FakeHttpClient final : public HttpClient {
public:
    // `files` is where answered downloads are written; without it they end in an error.
    explicit FakeHttpClient(Loop& loop, Files* files = nullptr);
    ~FakeHttpClient() override;

    RequestId request(HttpRequest req, ResponseHandler done, Guard guard = {}) override;
    RequestId download(HttpRequest req, std::string fileName, BaseDir dir, DownloadListener listener,
                       Guard guard = {}) override;
    bool cancel(RequestId id) override;
    // Recorded only: the fake runs whatever it is asked at once.
    void limitConnections(ConnectionLimits limits) override { limits_ = limits; }
    const ConnectionLimits& connectionLimits() const { return limits_; }
    // A reply body longer than this is handed over as the real client hands it: dropped,
    // with overLimit set.
    void setMaxBodyBytes(std::int64_t bytes) { maxBodyBytes_ = bytes; }

    // Every request ever made, in order (answered ones included). A pointer a finder
    // returns stays valid while the client lives, also when an answer's callback makes
    // new requests.
    const std::deque<FakeRequest>& requests() const { return requests_; }
    std::vector<const FakeRequest*> pendingRequests() const;
    const FakeRequest* byId(RequestId id) const;
    // The latest request whose URL contains `urlPart` / whose form field matches.
    const FakeRequest* findByUrl(std::string_view urlPart, bool pendingOnly = false) const;
    const FakeRequest* findByField(std::string_view name, std::string_view value,
                                   bool pendingOnly = false) const;
    // The latest request for the web-service operation `service` (form field "service").
    const FakeRequest* findService(std::string_view service, bool pendingOnly = false) const {
        return findByField("service", service, pendingOnly);
    }
    std::size_t countService(std::string_view service) const;

    // Each returns false when the request is unknown or no longer pending.
    bool answer(RequestId id, std::string body, int status = 200, HttpHeaders headers = {});
    bool answerJson(RequestId id, const nlohmann::json& value, int status = 200);
    bool fail(RequestId id, std::string message = "Could not connect to server");
    // Writes `bytes` to the download's file (on a 2xx status) and sends its events.
    bool answerDownload(RequestId id, std::string bytes, int status = 200);

    // Answers future requests automatically on the next loop pass when it returns a
    // response (a networkError response fails them). Downloads get the body as bytes.
    using Responder = std::function<std::optional<HttpResponse>(const FakeRequest&)>;
    void setResponder(Responder responder) { responder_ = std::move(responder); }

private:
    struct Handlers {
        ResponseHandler done;
        DownloadListener listener;
        Guard guard;
    };
    FakeRequest* find(RequestId id);
    Handlers* handlers(RequestId id);
    void deliver(RequestId id, const HttpResponse& response);
    void offerToResponder(RequestId id);

    Loop& loop_;
    Files* files_;
    std::uint64_t nextId_ = 1;
    std::deque<FakeRequest> requests_;
    std::vector<std::pair<std::uint64_t, Handlers>> handlers_;
    Responder responder_;
    ConnectionLimits limits_;
    std::int64_t maxBodyBytes_ = kMaxReplyBytes;
    Lifetime lifetime_;
};

}  // namespace eng
