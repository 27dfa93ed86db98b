// Stamp promotions as stored, and the record shape the app reads from the promotion lists.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "database.h"

namespace store {

// The deduction types, as the app compares them.
inline constexpr const char* kFixedDeduction = "หักแสตมป์คงที่";
inline constexpr const char* kPercentDeduction = "";
inline constexpr const char* kByAmountDeduction = "แปรผันตามจำนวนเท่าของยอดซื้อ";
inline constexpr const char* kFullStepDeduction = "หักทุกยอดซื้อครบ";

struct Promotion {
    long long id = 0;
    std::string name, detail, start, stop, discount, disstamp;
    long long stampId = 0;
    long long exchange = 0;
    std::string deductionType, byShopEvery, cash;
    long long cashFix = 0;
};

// The columns promotionFromRow() reads, for building queries.
inline constexpr const char* kPromotionColumns =
    "id, name, detail, start, stop, discount, disstamp, stamp_id, exchange, deduction_type, by_shop_every, "
    "cash, "
    "cash_fix";
Promotion promotionFromRow(const Statement& st);
std::optional<Promotion> findPromotion(Connection& conn, long long id);

nlohmann::json promotionJson(const Promotion& p, const std::string& baseUrl);

}  // namespace store
