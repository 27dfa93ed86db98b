#include "lib/lib_api.h"

#include "engine/console.h"
#include "engine/heap.h"
#include "engine/json_decode.h"
#include "lib/print_r.h"

namespace velora {

namespace {
// An undecodable body is shown on the console only so far: enough to see what came.
constexpr std::size_t kShownBodyBytes = 2000;
}  // namespace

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
    send(service, std::move(fields), nullptr, std::move(callback), std::move(guard));
}

void Api::apiCallEntries(std::string_view service, Fields fields, ApiEntryCallback entry, ApiCallback done,
                         eng::Guard guard) {
    send(service, std::move(fields), std::move(entry), std::move(done), std::move(guard));
}

void Api::send(std::string_view service, Fields fields, ApiEntryCallback entry, ApiCallback callback,
               eng::Guard guard) {
    std::string name(service);
    SecretFields secrets = SecretFields::of(fields);
    // The request is bound to the client's own lifetime, not the caller's: the failure rows
    // must reach the screen even when the caller is gone; only the callback is skipped.
    http_.request(
        buildApiRequest(endpoint_, service, std::move(fields)),
        [this, name, secrets = std::move(secrets), entry = std::move(entry), callback = std::move(callback),
         guard](const eng::HttpResponse& r) { handle(name, secrets, r, entry, callback, guard); },
        lifetime_.guard());
}

void Api::handle(const std::string& service, const SecretFields& secrets, const eng::HttpResponse& response,
                 const ApiEntryCallback& entry, const ApiCallback& callback, const eng::Guard& guard) {
    // The reply is handed over where it was decoded, never copied on its way.
    auto deliver = [&](const ApiReply& reply) {
        if (callback && guard.alive()) callback(reply);
    };
    if (response.networkError) {
        if (hooks_.hideActivityIndicator) hooks_.hideActivityIndicator();
        if (hooks_.goOffline) hooks_.goOffline();
        deliver(localFailureRecord());
        return;
    }
    ApiEntryCallback onEntry;
    if (entry)
        onEntry = [&](const nlohmann::json& e) {
            if (guard.alive()) entry(e);
        };
    deliverDecoded(service, secrets, response, onEntry, deliver);
    // A long list leaves megabytes of freed records and dump lines behind: give them back
    // rather than keep them with the process while it shows the page.
    if (response.body.size() >= kLongReplyBytes) eng::giveBackFreedMemory();
}

void Api::deliverDecoded(const std::string& service, const SecretFields& secrets,
                         const eng::HttpResponse& response, const ApiEntryCallback& entry,
                         const std::function<void(const ApiReply&)>& deliver) {
    // A reply over the size limit did come: the server answered, only not usably.
    eng::DecodedJson decoded;
    // What the dump shows of a list read entry by entry: its first entries and their count.
    nlohmann::json shown = nlohmann::json::array();
    std::size_t entries = 0;
    if (response.overLimit) {
        decoded.problem = response.errorMessage;
    } else if (entry) {
        const auto take = [&](const nlohmann::json& e) {
            if (entries++ < kPrintMostEntries) shown.push_back(e);
            entry(e);
        };
        decoded = eng::decodeJsonEntries(response.body, take);
    } else {
        decoded = eng::decodeJson(response.body);
    }
    if (!decoded.value) {
        eng::console::print("Reply of " + service + " not decoded: " + secrets.masked(decoded.problem));
        // Masked before it is cut short, so no part of a password is left at the cut.
        const std::string body = secrets.empty() ? std::string() : secrets.masked(response.body);
        print_r(nlohmann::json(
            eng::console::printable(secrets.empty() ? response.body : body, kShownBodyBytes, " ...")));
        eng::console::print(apiEndLine(service));
        if (hooks_.alert) hooks_.alert("รับข้อมูลผิดพลาด", "เกิดปัญหาระหว่างการรับขอมูลของ " + service, "ok");
        if (hooks_.hideActivityIndicator) hooks_.hideActivityIndicator();
        deliver(std::nullopt);
        return;
    }
    const ApiReply& reply = decoded.value;
    // Only a request that carried a password pays for a masked copy of its reply.
    if (entry && reply->is_array())
        print_r_list(secrets.empty() ? shown : secrets.masked(shown), entries);
    else if (secrets.empty())
        print_r(*reply);
    else
        print_r(secrets.masked(*reply));
    eng::console::print(apiEndLine(service));
    if (reply->is_object() && reply->contains("error") && hooks_.hideActivityIndicator)
        hooks_.hideActivityIndicator();
    deliver(reply);
}

}  // namespace velora
