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
    send(service, std::move(fields), nullptr, std::move(callback), std::move(guard), {});
}

void Api::apiCallEntries(std::string_view service, Fields fields, ApiEntryCallback entry, ApiCallback done,
                         eng::Guard guard, ApiListSteps steps) {
    send(service, std::move(fields), std::move(entry), std::move(done), std::move(guard), std::move(steps));
}

void Api::send(std::string_view service, Fields fields, ApiEntryCallback entry, ApiCallback callback,
               eng::Guard guard, ApiListSteps steps) {
    std::string name(service);
    SecretFields secrets = SecretFields::of(fields);
    // The request is bound to the client's own lifetime, not the caller's: the failure rows
    // must reach the screen even when the caller is gone; only the callback is skipped.
    http_.request(
        buildApiRequest(endpoint_, service, std::move(fields)),
        [this, name, secrets = std::move(secrets), entry = std::move(entry), callback = std::move(callback),
         guard, steps = std::move(steps)](const eng::HttpResponse& r) {
            handle(name, secrets, r, entry, callback, guard, steps);
        },
        lifetime_.guard());
}

void Api::handle(const std::string& service, const SecretFields& secrets, const eng::HttpResponse& response,
                 const ApiEntryCallback& entry, const ApiCallback& callback, const eng::Guard& guard,
                 const ApiListSteps& steps) {
    if (response.networkError) {
        if (hooks_.hideActivityIndicator) hooks_.hideActivityIndicator();
        if (hooks_.goOffline) hooks_.goOffline();
        if (callback && guard.alive()) callback(localFailureRecord());
        return;
    }
    if (entry && hooks_.runAside && !response.overLimit && response.body.size() >= kLongReplyBytes) {
        handleAside(service, secrets, response, entry, callback, guard, steps);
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
    DecodedList list;
    if (response.overLimit)  // the server answered, only not usably
        list.decoded.problem = response.errorMessage;
    else if (entry)
        list = decodeList(response.body, onEntry);
    else
        list.decoded = eng::decodeJson(response.body);
    if (entry && steps.last && isWholeList(list) && guard.alive()) steps.last();
    report(service, secrets, response.body, list, bool(entry), deliver);
    // A long list leaves megabytes of freed records and dump lines behind: give them back
    // rather than keep them with the process while it shows the page.
    if (response.body.size() >= kLongReplyBytes) eng::giveBackFreedMemory();
}

void Api::handleAside(const std::string& service, const SecretFields& secrets,
                      const eng::HttpResponse& response, const ApiEntryCallback& entry,
                      const ApiCallback& callback, const eng::Guard& guard, const ApiListSteps& steps) {
    // A long list is decoded and made into records on the helper thread: a frame would not
    // hold it. Its first rows are handed back as soon as they are read; the entries check
    // the caller's guard there; the dump, the alert and the callback follow here, as for a
    // short reply.
    struct Aside {
        std::string body;
        DecodedList list;
    };
    auto aside = std::make_shared<Aside>();
    aside->body = response.body;  // the response stays the client's
    hooks_.runAside(
        [aside, entry, guard, steps](const Hooks::HandBack& handBack) {
            std::size_t taken = 0;
            aside->list = decodeList(aside->body, [&](const nlohmann::json& e) {
                if (!guard.alive()) return;
                entry(e);
                if (++taken != kFirstEntries || !steps.first) return;
                if (auto show = steps.first())
                    handBack([guard, show = std::move(show)] {
                        if (guard.alive()) show();
                    });
            });
            if (!aside->list.decoded.value) return;  // its dump shows the body
            if (steps.last && isWholeList(aside->list) && guard.alive()) steps.last();
            // The body and what the decoding freed are given back here, not in a frame.
            aside->body = std::string();
            eng::giveBackFreedMemory();
        },
        [this, alive = lifetime_.guard(), aside, service, secrets, callback, guard] {
            if (!alive.alive()) return;
            report(service, secrets, aside->body, aside->list, true, [&](const ApiReply& reply) {
                if (callback && guard.alive()) callback(reply);
            });
            aside->body = std::string();
            aside->list = DecodedList{};
            // The dump's lines and the entries it showed, given back off the event thread.
            hooks_.runAside([](const Hooks::HandBack&) { eng::giveBackFreedMemory(); }, nullptr);
        });
}

bool Api::isWholeList(const DecodedList& list) {
    return list.decoded.value && list.decoded.value->is_array();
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
