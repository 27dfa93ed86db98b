// What the two registration scenes decide without drawing: the idcard the old-member check
// sends, where the check's reply leads and what it leaves in `member_regis`, the fields of
// the sign-up request, and the alert each sign-up reply shows.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "class/myapp.h"
#include "lib/form_body.h"
#include "lib/lib_api.h"

namespace velora::registration {

// The idcard of a check: day, month, two-digit year, hour and second of the local time
// `local`, two digits each (the minute is left out), then `random` (1 to 1000) in decimal.
std::string idcardAt(const std::tm& local, int random);
// A fresh idcard for now: the local clock and the app's random source.
std::string generateIdcard();
// Replaces the clock generateIdcard reads (seconds since the epoch); an empty function
// restores the system clock. Tests only.
void setIdcardClockForTesting(std::function<std::time_t()> clock);

// Where a `check_old_member` reply leads.
enum class CheckOutcome {
    OldMember,     // "success": sign up with the old customer's details
    NewUser,       // Message "new user": sign up from scratch
    UserPending,   // Message "user pending": the record is being opened at the counter
    UserComplete,  // Message "user complete": the member has an account already
    Nothing,       // anything else (no record, the network failure record, other texts)
};
CheckOutcome checkOutcome(const ApiReply& reply);

// `member_regis` after a check that leads to the sign-up form: the reply's `memberinfo`
// fields on "success", the idcard just sent for a new user (and for an old member whose
// record names none), the typed phone number on both. Any other outcome leaves it empty.
MemberRegis memberRegisFrom(const nlohmann::json& reply, CheckOutcome outcome, const std::string& sentIdcard,
                            const std::string& typedPhone);

// The typed texts of the sign-up form.
struct SignupTexts {
    std::string name, phone, email, lineId, username, password, confirm;
};
// The fields of `regis_member`: `customerid` only when the check gave one.
Fields regisMemberFields(const MemberRegis& regis, const SignupTexts& typed);

// The alert a `regis_member` reply shows; none for a reply that matches no row.
struct SignupAlert {
    std::string title, message;
    bool registered = false;  // the account exists now: back to the login scene
};
std::optional<SignupAlert> signupAlert(const ApiReply& reply);

}  // namespace velora::registration
