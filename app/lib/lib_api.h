// `lib_api`: the one way the app talks to the web service. `apiCall` sends one operation as
// a form-encoded POST and hands one decoded reply to its callback, later; the named
// operations are one-line wrappers that pass their service name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/http.h"
#include "engine/json_decode.h"
#include "engine/lifetime.h"
#include "lib/form_body.h"
#include "lib/secret_fields.h"

namespace velora {

// The decoded reply; nullopt when the body could not be decoded (the alert has been shown).
using ApiReply = std::optional<nlohmann::json>;
using ApiCallback = std::function<void(const ApiReply& reply)>;
// One entry of a list reply, read before the reply is complete.
using ApiEntryCallback = std::function<void(const nlohmann::json& entry)>;

// The steps of a list read entry by entry besides each entry, both optional, run where the
// entries are decoded (off the event thread for a long reply).
struct ApiListSteps {
    // For a long reply, once its first Api::kFirstEntries entries have gone to `entry`:
    // returns what is to run on the event thread at once, before `done` and only while the
    // caller's guard lives (the first rows shown while the rest is still being read).
    std::function<std::function<void()>()> first;
    // After the last entry of a reply that is a whole list (not of one broken off).
    std::function<void()> last;
};

// The record a callback receives when the request failed at the network level.
nlohmann::json localFailureRecord();

// The request of one operation: POST to `endpoint`, the two headers, and the body of every
// present field plus `service`.
eng::HttpRequest buildApiRequest(const std::string& endpoint, std::string_view service, Fields fields);

// The console line that closes every reply's dump.
std::string apiEndLine(std::string_view service);

class Api {
public:
    // What the call layer does to the screen on its failure rows; the app wires these to
    // the activity indicator, the `offline` scene and an alert.
    struct Hooks {
        std::function<void()> hideActivityIndicator;
        std::function<void()> goOffline;
        std::function<void(const std::string& title, const std::string& message, const std::string& button)>
            alert;
        // Runs `work` off the event thread and then `done` back on it (the loop's helper);
        // what `work` hands back on its way runs on the event thread before `done`. Unset, a
        // long list is decoded where its reply arrives.
        using HandBack = std::function<void(std::function<void()> fn)>;
        std::function<void(std::function<void(const HandBack& handBack)> work, std::function<void()> done)>
            runAside;
    };

    Api(eng::HttpClient& http, std::string endpoint, Hooks hooks);

    const std::string& endpoint() const { return endpoint_; }

    // Sends one operation. The callback runs exactly once, later, unless `guard`'s owner is
    // gone by then; the failure rows (offline scene, alert) happen either way. The values of
    // password fields never reach the console (lib/secret_fields.h).
    void apiCall(std::string_view service, Fields fields, ApiCallback callback, eng::Guard guard = {});

    // Sends one operation whose reply may be a long list: a list reply's entries go to
    // `entry` one by one as they are decoded, no list of them is ever built, and `done`
    // then receives an empty list. Any other reply reaches `done` as with apiCall; nullopt
    // (an undecodable reply) means the entries already handed over are to be dropped. The
    // console dump, the alert and the limits are those of apiCall. A long reply is decoded
    // off the event thread (Hooks::runAside): `entry` and `steps` then run there, so they
    // touch only what their closures own; `done` and everything on the screen stay on the
    // event thread.
    void apiCallEntries(std::string_view service, Fields fields, ApiEntryCallback entry, ApiCallback done,
                        eng::Guard guard = {}, ApiListSteps steps = {});

    // The entries of a long list read before its first rows are handed to the event thread:
    // more than the tallest screen shows.
    static constexpr std::size_t kFirstEntries = 64;

#define VELORA_API_OPERATION(method, service)                                 \
    void method(Fields fields, ApiCallback callback, eng::Guard guard = {}) { \
        apiCall(service, std::move(fields), std::move(callback), guard);      \
    }
    VELORA_API_OPERATION(login, "login")
    VELORA_API_OPERATION(member_info, "member_info")
    VELORA_API_OPERATION(GetStampSum, "GetStampSum")
    VELORA_API_OPERATION(GetStamp, "GetStamp")
    VELORA_API_OPERATION(UsesStamp, "UsesStamp")
    VELORA_API_OPERATION(list_promotion_uses, "list_promotion_uses")
    VELORA_API_OPERATION(StampTransfer, "StampTransfer")
    VELORA_API_OPERATION(List_Coupon_Sum, "List_Coupon_Sum")
    VELORA_API_OPERATION(List_Coupon, "List_Coupon")
    VELORA_API_OPERATION(UsesCoupon, "UsesCoupon")
    VELORA_API_OPERATION(CouponTransfer, "CouponTransfer")
    VELORA_API_OPERATION(HistoryCouponUsed, "HistoryCouponUsed")
    VELORA_API_OPERATION(GiftVoucher, "GiftVoucher")
    VELORA_API_OPERATION(change_pwd, "change_pwd")
    VELORA_API_OPERATION(SendSMS, "SendSMS")
    VELORA_API_OPERATION(check_old_member, "check_old_member")
    VELORA_API_OPERATION(regis_member, "regis_member")
    VELORA_API_OPERATION(GetImageUrl, "GetImageUrl")
    VELORA_API_OPERATION(CheckVersion, "CheckVersion")
    // Offered for completeness; no screen calls them.
    VELORA_API_OPERATION(list_promotion, "list_promotion")
    VELORA_API_OPERATION(list_promotion_det, "list_promotion_det")
    VELORA_API_OPERATION(list_promotion_det2, "list_promotion_det2")
    VELORA_API_OPERATION(GetStampNet, "GetStampNet")
    VELORA_API_OPERATION(CheckStampRemain, "CheckStampRemain")
    VELORA_API_OPERATION(UpVersion, "UpVersion")
    VELORA_API_OPERATION(GetImageTitle, "GetImageTitle")
    VELORA_API_OPERATION(SetVersion, "SetVersions")  // the server spells it with an s
#undef VELORA_API_OPERATION

private:
    // Replies from this size on are followed by giving freed memory back.
    static constexpr std::size_t kLongReplyBytes = 256 * 1024;

    void send(std::string_view service, Fields fields, ApiEntryCallback entry, ApiCallback callback,
              eng::Guard guard, ApiListSteps steps);
    void handle(const std::string& service, const SecretFields& secrets, const eng::HttpResponse& response,
                const ApiEntryCallback& entry, const ApiCallback& callback, const eng::Guard& guard,
                const ApiListSteps& steps);
    // A long list reply decoded on the helper thread; the dump, alert and callback follow
    // on the event thread.
    void handleAside(const std::string& service, const SecretFields& secrets,
                     const eng::HttpResponse& response, const ApiEntryCallback& entry,
                     const ApiCallback& callback, const eng::Guard& guard, const ApiListSteps& steps);
    // A list decoded entry by entry: the reply, the first entries the dump shows and the
    // count of them all.
    struct DecodedList {
        eng::DecodedJson decoded;
        nlohmann::json shown = nlohmann::json::array();
        std::size_t entries = 0;
    };
    static DecodedList decodeList(std::string_view body, const ApiEntryCallback& entry);
    static bool isWholeList(const DecodedList& list);
    // The console dump, the alert and the delivery of a decoded reply.
    void report(const std::string& service, const SecretFields& secrets, const std::string& body,
                const DecodedList& list, bool listed, const std::function<void(const ApiReply&)>& deliver);

    eng::HttpClient& http_;
    std::string endpoint_;
    Hooks hooks_;
    eng::Lifetime lifetime_;
};

}  // namespace velora
