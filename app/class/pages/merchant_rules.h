// What the merchant pages compute without drawing: reading the customer code a shop scans
// from a customer's phone, either a bare member id or a stamp-deduction QR text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velora::merchant {

struct CustomerCode {
    enum class Kind {
        NotACode,     // neither of the two below
        MemberId,     // one piece, a member id: the customer's member QR code
        DeductionQr,  // five pieces, the second and third member ids: a stamp-deduction QR text
    };
    Kind kind = Kind::NotACode;
    std::vector<std::string> pieces;  // the text split at every "/", empty pieces included

    // The paying customer: the only piece, or the third.
    std::string customerId() const;
    // The pieces of a stamp-deduction QR text (empty for any other kind).
    std::string stampId() const;     // first: the stamp type to pay with
    std::string receiverId() const;  // second: the shop to be paid
    std::string amount() const;      // fourth: the number of stamps, as written
};

// Splits `text` at every "/" (a plain character; two in a row make an empty piece) and
// tells what the pieces are. The fifth piece of a stamp-deduction QR text (the mark
// stamps::stampDeductionQrText writes) is not examined.
CustomerCode readCustomerCode(std::string_view text);

}  // namespace velora::merchant
