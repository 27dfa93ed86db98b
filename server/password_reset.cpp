/*
 * Keeps temporary passwords beside the members' own ones. filePasswordReset writes the message to
 * sms_outbox and the hash to password_resets, linked by outbox_id; matchesPasswordReset tests a
 * password without writing, and usePasswordReset makes it the member's own. Use, replacement,
 * cancellation and expiry all go through cancelPasswordReset, which masks the message and deletes
 * the row. The writing functions open no transaction themselves, so callers wrap them in one.
 */
#include "password_reset.h"

#include <ctime>
#include <optional>
#include <vector>

#include "operation.h"
#include "password_hash.h"

namespace store {

namespace {

// Stands in the outbox text for a temporary password that can no longer be used.
constexpr const char* kSpentMark = "********";

std::string minutesFromNow(int minutes) { return timeTextFromNow(static_cast<long long>(minutes) * 60); }

struct PendingReset {
    PasswordHash hash;
    std::string expires;
};

std::optional<PendingReset> pendingReset(Connection& conn, const std::string& memberId) {
    auto& st = conn.prepare(
        "SELECT pwd_salt, pwd_hash, pwd_iterations, expires FROM password_resets WHERE member_id = ?1");
    st.bind(1, memberId);
    if (!st.step()) return std::nullopt;
    PendingReset reset{{st.text(0), st.text(1), static_cast<int>(st.integer(2))}, st.text(3)};
    st.reset();
    return reset;
}

}  // namespace

// Drops the member's temporary password and blanks it in the text that carried it.
void cancelPasswordReset(Connection& conn, const std::string& memberId) {
    auto& find = conn.prepare(
        "SELECT r.outbox_id, m.username FROM password_resets r JOIN members m ON m.id = r.member_id "
        "WHERE r.member_id = ?1");
    find.bind(1, memberId);
    // With nothing pending this is a no-op, so callers need not check first.
    if (!find.step()) return;
    std::int64_t outboxId = find.integer(0);
    std::string username = find.text(1);
    find.reset();
    auto& blank = conn.prepare("UPDATE sms_outbox SET message = ?1 WHERE id = ?2");
    blank.bind(1, resetSmsText(username, kSpentMark)).bind(2, outboxId);
    blank.step();
    blank.reset();
    auto& drop = conn.prepare("DELETE FROM password_resets WHERE member_id = ?1");
    drop.bind(1, memberId);
    drop.step();
    drop.reset();
}

// Writes both the real and the masked message, so for one username the two differ only in the
// password.
std::string resetSmsText(const std::string& username, const std::string& password) {
    return "VELORA: ชื่อผู้ใช้ " + username + " รหัสผ่านชั่วคราว " + password + " ใช้ได้ภายใน " +
           std::to_string(kResetMinutes) + " นาที กรุณาเปลี่ยนรหัสผ่านหลังเข้าสู่ระบบ";
}

void filePasswordReset(Connection& conn, const std::string& memberId, const std::string& username,
                       const std::string& phone, const std::string& idcard) {
    // Clears any earlier reset first, so a member has at most one and the older temporary password
    // stops working.
    cancelPasswordReset(conn, memberId);
    // Four random bytes make eight hex characters.
    std::string temporary = randomHex(4);
    auto& out = conn.prepare("INSERT INTO sms_outbox (phone, idcard, message, at) VALUES (?1, ?2, ?3, ?4)");
    out.bind(1, phone).bind(2, idcard).bind(3, resetSmsText(username, temporary)).bind(4, nowText());
    out.step();
    out.reset();
    // Read before the next insert, which would change the last id.
    std::int64_t outboxId = conn.lastInsertId();
    PasswordHash h = hashPassword(temporary);
    auto& st = conn.prepare(
        "INSERT INTO password_resets (member_id, pwd_salt, pwd_hash, pwd_iterations, expires, outbox_id) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    st.bind(1, memberId).bind(2, h.saltHex).bind(3, h.hashHex).bind(4, h.iterations);
    st.bind(5, minutesFromNow(kResetMinutes)).bind(6, outboxId);
    st.step();
    st.reset();
}

bool matchesPasswordReset(Connection& conn, const std::string& memberId, std::string_view password) {
    auto reset = pendingReset(conn, memberId);
    // Times are fixed-width text, so >= compares them by time; a reset still works in the very
    // second it expires.
    return reset && reset->expires >= nowText() && verifyPassword(password, reset->hash);
}

bool usePasswordReset(Connection& conn, const std::string& memberId, std::string_view password) {
    // Checked again inside the transaction: another request may have used or replaced it.
    auto reset = pendingReset(conn, memberId);
    if (!reset || reset->expires < nowText() || !verifyPassword(password, reset->hash)) return false;
    auto& st =
        conn.prepare("UPDATE members SET pwd_salt = ?1, pwd_hash = ?2, pwd_iterations = ?3 WHERE id = ?4");
    // The salt, hash and count move over as they are, so the temporary password verifies as the
    // member's own without hashing again.
    st.bind(1, reset->hash.saltHex)
        .bind(2, reset->hash.hashHex)
        .bind(3, reset->hash.iterations)
        .bind(4, memberId);
    st.step();
    st.reset();
    // Takes the reset off file, so it cannot be used a second time.
    cancelPasswordReset(conn, memberId);
    return true;
}

void retireExpiredResets(Connection& conn) {
    // Ids are gathered first because cancelPasswordReset deletes from the table this query is
    // reading.
    std::vector<std::string> expired;
    {
        auto& st = conn.prepare("SELECT member_id FROM password_resets WHERE expires < ?1");
        st.bind(1, nowText());
        while (st.step()) expired.push_back(st.text(0));
        st.reset();
    }
    for (const auto& memberId : expired) cancelPasswordReset(conn, memberId);
}

}  // namespace store
