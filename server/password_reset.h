// Password recovery by SMS. The stand-in sends no SMS: the text it would send goes to the
// outbox table, where a tester reads it. The temporary password itself is kept only as a
// salted hash; the member's own password keeps working until the temporary one is used.
#pragma once

#include <string>
#include <string_view>

#include "database.h"

namespace store {

// How long a temporary password can be used.
inline constexpr int kResetMinutes = 30;

// Files a new temporary password for the member and its SMS text in the outbox. An earlier
// one that was not used stops working. The caller holds a write transaction.
void filePasswordReset(Connection& conn, const std::string& memberId, const std::string& username,
                       const std::string& phone, const std::string& idcard);

// True when `password` is the member's unexpired temporary password. Read-only, so the slow
// hash runs outside any write transaction.
bool matchesPasswordReset(Connection& conn, const std::string& memberId, std::string_view password);

// Makes the temporary password the member's password, once; false when it was used,
// replaced or has expired meanwhile. The caller holds a write transaction.
bool usePasswordReset(Connection& conn, const std::string& memberId, std::string_view password);

// Ends the member's temporary password, if any (the member set a password of their own).
// The caller holds a write transaction.
void cancelPasswordReset(Connection& conn, const std::string& memberId);

// Forgets expired temporary passwords and takes them out of their outbox texts.
void retireExpiredResets(Connection& conn);

// The outbox text: the user name and the temporary password (or a mark in its place).
std::string resetSmsText(const std::string& username, const std::string& password);

}  // namespace store
