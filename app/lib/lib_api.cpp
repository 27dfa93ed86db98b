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
    if (response.networkError) {
        if (hooks_.hideActivityIndicator) hooks_.hideActivityIndicator();
        if (hooks_.goOffline) hooks_.goOffline();
        if (callback && guard.alive()) callback(localFailureRecord());
        return;
    }
    if (entry && hooks_.runAside && !response.overLimit && response.body.size() >= kLongReplyBytes) {
        // A long list is decoded and made into records on the helper thread: a frame would
        // not hold it. The entries check the caller's guard there; the dump, the alert and
        // the callback follow here, as for a short reply.
        struct Aside {
            std::string body;
            DecodedList list;
        };
        auto aside = std::make_shared<Aside>();
        aside->body = response.body;
        hooks_.runAside(
            [aside, entry, guard] {
                aside->list = decodeList(aside->body, [&](const nlohmann::json& e) {
                    if (guard.alive()) entry(e);
                });
            },
            [this, alive = lifetime_.guard(), aside, service, secrets, callback, guard] {
                if (!alive.alive()) return;
                report(service, secrets, aside->body, aside->list, true, [&](const ApiReply& reply) {
                    if (callback && guard.alive()) callback(reply);
                });
                aside->body = std::string();
                aside->list = DecodedList{};
                eng::giveBackFreedMemory();
            });
        return;
    }
    // The reply is handed over where it was decoded, never copied on its way.
    auto deliver = [&](const ApiReply& reply) {
        if (callback && guard.alive()) callback(reply);
    };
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

Api::DecodedList Api::decodeList(std::string_view body, const ApiEntryCallback& entry) {
    DecodedList list;
    const auto take = [&](const nlohmann::json& e) {
        if (list.entries++ < kPrintMostEntries) list.shown.push_back(e);
        entry(e);
    };
    list.decoded = eng::decodeJsonEntries(body, take);
    return list;
}

void Api::deliverDecoded(const std::string& service, const SecretFields& secrets,
                         const eng::HttpResponse& response, const ApiEntryCallback& entry,
                         const std::function<void(const ApiReply&)>& deliver) {
    DecodedList list;
    if (response.overLimit)  // the server answered, only not usably
        list.decoded.problem = response.errorMessage;
    else if (entry)
        list = decodeList(response.body, entry);
    else
        list.decoded = eng::decodeJson(response.body);
    report(service, secrets, response.body, list, bool(entry), deliver);
}

void Api::report(const std::string& service, const SecretFields& secrets, const std::string& body,
                 const DecodedList& list, bool listed, const std::function<void(const ApiReply&)>& deliver) {
    const eng::DecodedJson& decoded = list.decoded;
    if (!decoded.value) {
        eng::console::print("Reply of " + service + " not decoded: " + secrets.masked(decoded.problem));
        // Masked before it is cut short, so no part of a password is left at the cut.
        const std::string masked = secrets.empty() ? std::string() : secrets.masked(body);
        print_r(nlohmann::json(
            eng::console::printable(secrets.empty() ? body : masked, kShownBodyBytes, " ...")));
        eng::console::print(apiEndLine(service));
        if (hooks_.alert) hooks_.alert("รับข้อมูลผิดพลาด", "เกิดปัญหาระหว่างการรับขอมูลของ " + service, "ok");
        if (hooks_.hideActivityIndicator) hooks_.hideActivityIndicator();
        deliver(std::nullopt);
        return;
    }
    const ApiReply& reply = decoded.value;
    // Only a request that carried a password pays for a masked copy of its reply.
    if (listed && reply->is_array())
        print_r_list(secrets.empty() ? list.shown : secrets.masked(list.shown), list.entries);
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
