/*
 * Turns one JSON entry of a coupon reply into its record, with dates read by jr::dateText and the
 * rest as text. Values fill the records by position, so their order must match the fields of each
 * record type.
 */
#include "class/pages/coupon_records.h"

#include "lib/json_read.h"

namespace velora::coupons {

CouponRecord couponRecord(const nlohmann::json& entry) {
    return {jr::asText(entry, "cpmemid"), jr::asText(entry, "cpname"), jr::asText(entry, "price"),
            jr::dateText(entry, "cpexpire"), jr::asText(entry, "status")};
}

CouponUseRecord couponUseRecord(const nlohmann::json& entry) {
    return {jr::asText(entry, "cpid"), jr::asText(entry, "coupon"), jr::asText(entry, "price"),
            jr::asText(entry, "ServicePoint"), jr::dateText(entry, "useddate")};
}

CouponGroupRecord couponGroupRecord(const nlohmann::json& entry) {
    return {jr::asText(entry, "id"), jr::asText(entry, "cpname"), jr::asText(entry, "price"),
            jr::asText(entry, "amount")};
}

}  // namespace velora::coupons
