/*
 * Checks scanned or typed confirmation texts by their shape and, for the in-app form, against the
 * given member id. Nothing is looked up, so a match does not show that the staff code exists.
 */
#include "staff_qr.h"

#include <vector>

namespace store {

std::optional<StaffQr> parseStaffQr(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t pos = 0;
    while (true) {
        size_t slash = text.find('/', pos);
        // Empty pieces are kept: "ABCD1234//" splits into three and passes with an empty amount
        // and document, while "ABCD1234/50" has two and is refused.
        pieces.push_back(
            text.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos));
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    if (pieces[0].size() != 8) return std::nullopt;
    if (pieces.size() == 1) return StaffQr{std::string(pieces[0]), {}, {}};
    if (pieces.size() == 3)
        return StaffQr{std::string(pieces[0]), std::string(pieces[1]), std::string(pieces[2])};
    return std::nullopt;
}

bool isInAppConfirmation(std::string_view personid, std::string_view memberId) {
    constexpr std::string_view kPrefix = "user";
    if (memberId.empty() || personid.substr(0, kPrefix.size()) != kPrefix) return false;
    personid.remove_prefix(kPrefix.size());
    if (personid.substr(0, memberId.size()) != memberId) return false;
    // What follows the member id is the number: for member "12", "user127" leaves "7", while
    // "user1207" leaves "07" and fails.
    std::string_view number = personid.substr(memberId.size());
    if (number.empty() || number.size() > 4) return false;
    if (number.size() > 1 && number[0] == '0') return false;
    for (char c : number)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace store
