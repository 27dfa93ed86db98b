/*
 * Turns the server's registration replies into decisions and builds what the next request sends.
 * An idcard generated here goes out with the old-member check; checkOutcome sorts the reply, and
 * that outcome goes with the same reply and idcard to memberRegisFrom, whose result
 * regisMemberFields later merges with the typed form. signupAlert then reads the sign-up reply.
 * Apart from the replaceable clock nothing is remembered between calls, so the caller has to carry
 * the idcard and the outcome along.
 */
#include "scenes/registration_rules.h"

#include "lib/json_read.h"
#include "lib/random_source.h"

namespace velora::registration {

namespace {

// Starts as an empty function, which generateIdcard takes to mean the system clock. Being local to
// this function, it is constructed on first use.
std::function<std::time_t()>& testClock() {
    static std::function<std::time_t()> clock;
    return clock;
}

std::optional<std::string> message(const nlohmann::json& reply) { return jr::text(reply, "Message"); }

}  // namespace

// 5 March 2024, 09:07:42 with random 17 gives "050324094217". The random part is not padded, so
// for 1 to 1000 the length runs from 11 to 14 characters.
std::string idcardAt(const std::tm& local, int random) {
    char stamp[32];
    const std::size_t n = std::strftime(stamp, sizeof stamp, "%d%m%y%H%S", &local);
    return std::string(stamp, n) + std::to_string(random);
}

std::string generateIdcard() {
    const std::time_t now = testClock() ? testClock()() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return idcardAt(local, drawWholeNumber(1, 1000));
}

void setIdcardClockForTesting(std::function<std::time_t()> clock) { testClock() = std::move(clock); }

CheckOutcome checkOutcome(const ApiReply& reply) {
    if (!reply) return CheckOutcome::Nothing;
    if (jr::statusIs(*reply, "success")) return CheckOutcome::OldMember;
    // A reply without a Message gives an empty optional, which equals none of the texts and so
    // ends as Nothing.
    const auto said = message(*reply);
    if (said == "new user") return CheckOutcome::NewUser;
    if (said == "user pending") return CheckOutcome::UserPending;
    if (said == "user complete") return CheckOutcome::UserComplete;
    return CheckOutcome::Nothing;
}

MemberRegis memberRegisFrom(const nlohmann::json& reply, CheckOutcome outcome, const std::string& sentIdcard,
                            const std::string& typedPhone) {
    MemberRegis regis;
    if (outcome == CheckOutcome::OldMember) {
        // A reply without a `memberinfo` record reads as one whose fields are all absent.
        static const nlohmann::json kNoRecord = nlohmann::json::object();
        const nlohmann::json* found = jr::record(reply, "memberinfo");
        const nlohmann::json& info = found ? *found : kNoRecord;
        regis.hname = jr::asText(info, "hname");
        regis.name = jr::asText(info, "name");
        regis.customerid = jr::asText(info, "customerid");
        regis.idcard = jr::asText(info, "idcard");
        regis.email = jr::asText(info, "email");
        regis.mobile = jr::asText(info, "mobile");
        regis.telnumber = jr::asText(info, "telnumber");
        // Set to empty text for an old member only; for a new user it stays as MemberRegis starts
        // it.
        regis.line = "";
        regis.status = "success";
    } else if (outcome == CheckOutcome::NewUser) {
        regis.status = "new user";
    } else {
        return regis;
    }
    // The sign-up must send an idcard: the one the check was answered for, when the reply
    // names none of its own.
    if (!regis.idcard || regis.idcard->empty()) regis.idcard = sentIdcard;
    regis.phone = typedPhone;
    return regis;
}

Fields regisMemberFields(const MemberRegis& regis, const SignupTexts& typed) {
    // An empty customerid in the record counts as a missing one. Name, phone and email come from
    // the form, so what the member typed wins over the record's values.
    std::optional<std::string> customerid;
    if (regis.customerid && !regis.customerid->empty()) customerid = regis.customerid;
    return {{"idcard", regis.idcard}, {"name", typed.name},         {"customerid", customerid},
            {"phone", typed.phone},   {"username", typed.username}, {"password", typed.password},
            {"email", typed.email},   {"lineid", typed.lineId}};
}

std::optional<SignupAlert> signupAlert(const ApiReply& reply) {
    if (!reply) return std::nullopt;
    if (jr::statusIs(*reply, "success")) return SignupAlert{"บัญชีพร้อมใช้งาน", "ขอบคุณที่ร่วมเป็นส่วนหนึ่งกับเรา", true};
    const auto said = message(*reply);
    if (said == "user idcard exist")
        return SignupAlert{"รหัสสมาชิกเวโลรา ถูกใช้งานแล้ว",
                           "รหัสสมาชิกเวโลรานี้ ถูกใช้งานไปแล้วกรุณา ลองเข้าใช้งานใหม่ หรือติดต่อพนักงาน", false};
    if (said == "user exist") return SignupAlert{"บัญชีนี้ถูกเปิดใช้งานแล้ว", "กรุณาใช้งานในบัญชีชื่ออื่น", false};
    if (said == "user idcard/username exist") return SignupAlert{"ชื่อบัญชีซ้ำ", "กรุณาใช้บัญชีชื่ออื่น", false};
    return std::nullopt;
}

}  // namespace velora::registration
