#include "lib/lib_api.h"

#include "engine/console.h"
#include "engine/heap.h"
#include "lib/print_r.h"

namespace velora {

nlohmann::json localFailureRecord() { return nlohmann::json{{"status", "fail"}}; }

eng::HttpRequest buildApiRequest(const std::string& endpoint, std::string_view service, Fields fields) {
    fields.set("service", std::string(service));
    eng::HttpRequest req;
    req.method = "POST";
    req.url = endpoint;
    req.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept-Language", "en-US"}};
    req.body = encodeFormBody(fields);
    return req;
}

std::string apiEndLine(std::string_view service) {
    const std::string colons(25, ':');
    return colons + " END API - " + std::string(service) + " " + colons;
}

Api::Api(eng::HttpClient& http, std::string endpoint, Hooks hooks)
    : http_(http), endpoint_(std::move(endpoint)), hooks_(std::move(hooks)) {}

void Api::apiCall(std::string_view service, Fields fields, ApiCallback callback, eng::Guard guard) {
    std::string name(service);
    // The request is bound to the client's own lifetime, not the caller's: the failure rows
    // must reach the screen even when the caller is gone; only the callback is skipped.
    http_.request(
        buildApiRequest(endpoint_, service, std::move(fields)),
        [this, name, callback = std::move(callback), guard](const eng::HttpResponse& r) {
            handle(name, r, callback, guard);
        },
        lifetime_.guard());
}

void Api::handle(const std::string& service, const eng::HttpResponse& response, const ApiCallback& callback,
                 const eng::Guard& guard) {
    auto deliver = [&](const ApiReply& reply) {
        if (callback && guard.alive()) callback(reply);
    };
    if (response.networkError) {
        if (hooks_.hideActivityIndicator) hooks_.hideActivityIndicator();
        if (hooks_.goOffline) hooks_.goOffline();
        deliver(localFailureRecord());
        return;
    }
    deliverDecoded(service, response, deliver);
    // A long list leaves megabytes of freed records and dump lines behind: give them back
    // rather than keep them with the process while it shows the page.
    if (response.body.size() >= kLongReplyBytes) eng::giveBackFreedMemory();
}

void Api::deliverDecoded(const std::string& service, const eng::HttpResponse& response,
                         const std::function<void(const ApiReply&)>& deliver) {
    nlohmann::json decoded = nlohmann::json::parse(response.body, nullptr, false);
    if (response.body.empty() || decoded.is_discarded()) {
        print_r(nlohmann::json(response.body));
        eng::console::print(apiEndLine(service));
        if (hooks_.alert) hooks_.alert("รับข้อมูลผิดพลาด", "เกิดปัญหาระหว่างการรับขอมูลของ " + service, "ok");
        if (hooks_.hideActivityIndicator) hooks_.hideActivityIndicator();
        deliver(std::nullopt);
        return;
    }
    print_r(decoded);
    eng::console::print(apiEndLine(service));
    if (decoded.is_object() && decoded.contains("error") && hooks_.hideActivityIndicator)
        hooks_.hideActivityIndicator();
    deliver(decoded);
}

}  // namespace velora
