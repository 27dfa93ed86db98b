// Stamp balances and their history: the only code that changes a balance. Callers hold a
// write transaction around every call.
#pragma once

#include <optional>
#include <string>

#include "database.h"

namespace store {

struct StampMove {
    std::string memberId;
    long long stampId = 0;
    long long receive = 0;  // exactly one of receive / used is above 0
    long long used = 0;
    std::string docNo;  // empty: "<docPrefix><row id>"
    std::string docPrefix = "ST";
    std::string promotionName;
    std::string sumTotal = ".0000";
};

bool memberExists(Connection& conn, const std::string& memberId);
// Both members are known (one lookup; `a` and `b` may be the same member).
bool membersExist(Connection& conn, const std::string& a, const std::string& b);
bool stampTypeExists(Connection& conn, long long stampId);
// 0 when the member has no balance row for the type.
long long stampBalance(Connection& conn, const std::string& memberId, long long stampId);

// Applies the move and writes its history row; returns the document number used, or
// nothing (changing nothing) when a use would take the balance below 0.
std::optional<std::string> applyStampMove(Connection& conn, const StampMove& move);

}  // namespace store
