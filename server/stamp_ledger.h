// Stamp balances and their history: the only code that changes a balance. Callers hold a
// write transaction around every call.
#pragma once

#include <optional>
#include <string>

#include "database.h"

namespace store {

struct StampMove {
    std::string member_id;
    long long stamp_id = 0;
    long long receive = 0;  // exactly one of receive / used is above 0
    long long used = 0;
    std::string doc_no;  // empty: "<doc_prefix><row id>"
    std::string doc_prefix = "ST";
    std::string promotion_name;
    std::string sum_total = ".0000";
};

bool member_exists(Connection& conn, const std::string& member_id);
// Both members are known (one lookup; `a` and `b` may be the same member).
bool members_exist(Connection& conn, const std::string& a, const std::string& b);
bool stamp_type_exists(Connection& conn, long long stamp_id);
// 0 when the member has no balance row for the type.
long long stamp_balance(Connection& conn, const std::string& member_id, long long stamp_id);

// Applies the move and writes its history row; returns the document number used, or
// nothing (changing nothing) when a use would take the balance below 0.
std::optional<std::string> apply_stamp_move(Connection& conn, const StampMove& move);

}  // namespace store
