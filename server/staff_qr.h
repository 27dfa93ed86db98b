// The staff QR texts shown at the counter: a bare 8-character staff code, or
// "code/amount/document number" with any amount and document number, also empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace store {

struct StaffQr {
    std::string staffCode;
    std::string amount;    // empty when the text carries none
    std::string document;  // empty when the text carries none
};

std::optional<StaffQr> parseStaffQr(std::string_view text);

// The in-app redemption's stand-in for a staff code: "user" + member id + the typed
// confirmation number (0..9999 in decimal, no leading zeros).
bool isInAppConfirmation(std::string_view personid, std::string_view memberId);

}  // namespace store
