#include "class/pages/merchant_rules.h"

#include "class/pages/stamp_rules.h"
#include "lib/server_numbers.h"

namespace velora::merchant {

namespace {

std::string pieceOf(const CustomerCode& code, CustomerCode::Kind kind, std::size_t index) {
    // Checking both kind and index makes a wrong kind give an empty text instead of a read past
    // the end.
    return code.kind == kind && index < code.pieces.size() ? code.pieces[index] : std::string();
}

}  // namespace

std::string CustomerCode::customerId() const {
    // "345" gives 345 here; "7/12/345/3/x" gives 345 below, its third piece.
    if (kind == Kind::MemberId) return pieceOf(*this, kind, 0);
    return pieceOf(*this, Kind::DeductionQr, 2);
}
std::string CustomerCode::stampId() const { return pieceOf(*this, Kind::DeductionQr, 0); }
std::string CustomerCode::receiverId() const { return pieceOf(*this, Kind::DeductionQr, 1); }
std::string CustomerCode::amount() const { return pieceOf(*this, Kind::DeductionQr, 3); }

CustomerCode readCustomerCode(std::string_view text) {
    CustomerCode code;
    code.pieces = stamps::explode("/", text).value_or(std::vector<std::string>{});
    // The member ids in it (the customer, the shop to be paid) follow the member id rule.
    const auto isId = [&](std::size_t index) { return memberIdFromText(code.pieces[index]).has_value(); };
    if (code.pieces.size() == 1 && isId(0))
        code.kind = CustomerCode::Kind::MemberId;
    else if (code.pieces.size() == 5 && isId(1) && isId(2))
        code.kind = CustomerCode::Kind::DeductionQr;
    return code;
}

}  // namespace velora::merchant
