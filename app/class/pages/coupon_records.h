// What the coupon pages keep of each record of their list replies: the texts a row shows
// and a tap hands over, read once while the reply is decoded (lib/list_records.h). A field
// the server left out (or sent as a record or a list) stays absent.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace velora::coupons {

using Field = std::optional<std::string>;

// A coupon of List_Coupon.
struct CouponRecord {
    Field number;  // cpmemid
    Field name;    // cpname
    Field price;
    Field expiry;  // the date text of cpexpire
    Field status;
};
CouponRecord couponRecord(const nlohmann::json& entry);

// A use (or gift) of HistoryCouponUsed.
struct CouponUseRecord {
    Field code;  // cpid
    Field name;  // coupon
    Field price;
    Field place;   // ServicePoint: the shop, or "โอนให้ " and the member
    Field usedAt;  // the date text of useddate
};
CouponUseRecord couponUseRecord(const nlohmann::json& entry);

// A coupon group of List_Coupon_Sum.
struct CouponGroupRecord {
    Field id;
    Field name;  // cpname
    Field price;
    Field amount;
};
CouponGroupRecord couponGroupRecord(const nlohmann::json& entry);

// A field as a row shows it: absent as empty.
inline const std::string& shownText(const Field& field) {
    static const std::string kNone;
    return field ? *field : kNone;
}

}  // namespace velora::coupons
