/*
 * Decides where start-up, push messages and login lead, and fills the copies of the session in
 * memory: Db holds the stored keys, MyApp the logged-in member and jvar the profile.
 * fillMemberInfo has to run before a profile is asked for, because takeMemberProfile accepts a
 * reply only if its id still equals the one in MemberInfo. forgetMember clears the copies in
 * memory and leaves the stored keys alone.
 */
#include "startup_rules.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

#include <openssl/rand.h>

#include "class/db.h"
#include "class/myapp.h"
#include "lib/json_read.h"

namespace velora {

VersionOutcome versionOutcome(const ApiReply& reply) {
    if (!reply || !jr::statusIs(*reply, "success")) return VersionOutcome::Version;
    auto staus = jr::number(*reply, "Staus");
    if (!staus) return VersionOutcome::Stay;
    if (*staus == 1) return VersionOutcome::Title;
    if (*staus == 0) return VersionOutcome::Version;
    return VersionOutcome::Stay;
}

std::optional<AlertSpec> pushAlert(const std::string& message, const std::optional<nlohmann::json>& data) {
    if (!data) return AlertSpec{std::string(kPushServiceName) + " Message", message, "OK"};
    if (jr::has(*data, "discount")) return AlertSpec{"Discount!", message, "OK"};
    if (const auto* action = jr::field(*data, "actionSelected")) {
        // A value that is not text is shown as compact JSON, so the number 7 gives "ButtonID:7".
        // The replace handler keeps dump from throwing on invalid UTF-8.
        std::string id = action->is_string()
                             ? action->get<std::string>()
                             : action->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return AlertSpec{"Button Pressed!", "ButtonID:" + id, "OK"};
    }
    return std::nullopt;
}

TitleRoad takeTitleRoad(Db& db) {
    // Tested before the session, so a first start leads to the login even if a member_id is
    // stored.
    if (!db.GET_DATA("first_load")) {
        db.SET_DATA("first_load", "true");
        return TitleRoad::FirstStart;
    }
    if (db.GET_DATA("member_id")) return TitleRoad::Session;
    return TitleRoad::Login;
}

void fillMemberInfo(Db& db, MyApp& app) {
    app.MemberInfo.id = db.GET_DATA("member_id");
    app.MemberInfo.name = db.GET_DATA("member_name");
    app.MemberInfo.oid = db.GET_DATA("member_oid");
    app.MemberInfo.CusType = db.GET_DATA("member_CusType");
}

const nlohmann::json* takeMemberProfile(const std::optional<std::string>& askedFor, const ApiReply& reply,
                                        ProfileCopy which) {
    if (!reply || !jr::statusIs(*reply, "success")) return nullptr;
    // The test for an empty askedFor is needed because two empty optionals compare equal: a reply
    // asked for nobody would pass while nobody is logged in.
    if (!askedFor || myapp.MemberInfo.id != askedFor) return nullptr;
    const nlohmann::json* info = jr::record(*reply, "memberinfo");
    if (!info) return nullptr;
    copyMemberProfile(jvar.member, *info, which);
    return info;
}

void forgetMember(MyApp& app, Jvar& shared) {
    app.MemberInfo = {};
    app.StampID.reset();
    shared = Jvar{};
}

std::string drawSessionToken() {
    // Rejection sampling keeps every number equally likely.
    constexpr std::uint32_t kRange = 1000000;
    // Works out as 4294000000, the largest multiple of a million that fits. Draws from there up
    // are thrown away, since keeping them would favour remainders below 967296.
    constexpr std::uint32_t kLimit = UINT32_MAX - (UINT32_MAX % kRange);
    for (;;) {
        std::uint32_t n = 0;
        bool drawn = false;
        ssize_t got = -1;
        do {
            got = getrandom(&n, sizeof n, 0);
        } while (got < 0 && errno == EINTR);
        drawn = got == static_cast<ssize_t>(sizeof n);
        if (!drawn) drawn = RAND_bytes(reinterpret_cast<unsigned char*>(&n), sizeof n) == 1;
        if (!drawn) continue;
        if (n < kLimit) return std::to_string(n % kRange);
    }
}

std::string sessionTokenLine(const std::string& token) {
    (void)token;  // not even its length is shown
    return "Random Number = ******";
}

}  // namespace velora
