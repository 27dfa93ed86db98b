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

std::string minutes_from_now(int minutes) { return time_text_from_now(static_cast<long long>(minutes) * 60); }

struct PendingReset {
    PasswordHash hash;
    std::string expires;
};

std::optional<PendingReset> pending_reset(Connection& conn, const std::string& member_id) {
    auto& st = conn.prepare(
        "SELECT pwd_salt, pwd_hash, pwd_iterations, expires FROM password_resets WHERE member_id = ?1");
    st.bind(1, member_id);
    if (!st.step()) return std::nullopt;
    PendingReset reset{{st.text(0), st.text(1), static_cast<int>(st.integer(2))}, st.text(3)};
    st.reset();
    return reset;
}

}  // namespace

// Drops the member's temporary password and blanks it in the text that carried it.
void cancel_password_reset(Connection& conn, const std::string& member_id) {
    auto& find = conn.prepare(
        "SELECT r.outbox_id, m.username FROM password_resets r JOIN members m ON m.id = r.member_id "
        "WHERE r.member_id = ?1");
    find.bind(1, member_id);
    if (!find.step()) return;
    std::int64_t outbox_id = find.integer(0);
    std::string username = find.text(1);
    find.reset();
    auto& blank = conn.prepare("UPDATE sms_outbox SET message = ?1 WHERE id = ?2");
    blank.bind(1, reset_sms_text(username, kSpentMark)).bind(2, outbox_id);
    blank.step();
    blank.reset();
    auto& drop = conn.prepare("DELETE FROM password_resets WHERE member_id = ?1");
    drop.bind(1, member_id);
    drop.step();
    drop.reset();
}

std::string reset_sms_text(const std::string& username, const std::string& password) {
    return "VELORA: ชื่อผู้ใช้ " + username + " รหัสผ่านชั่วคราว " + password + " ใช้ได้ภายใน " +
           std::to_string(kResetMinutes) + " นาที กรุณาเปลี่ยนรหัสผ่านหลังเข้าสู่ระบบ";
}

void file_password_reset(Connection& conn, const std::string& member_id, const std::string& username,
                         const std::string& phone, const std::string& idcard) {
    cancel_password_reset(conn, member_id);
    std::string temporary = random_hex(4);
    auto& out = conn.prepare("INSERT INTO sms_outbox (phone, idcard, message, at) VALUES (?1, ?2, ?3, ?4)");
    out.bind(1, phone).bind(2, idcard).bind(3, reset_sms_text(username, temporary)).bind(4, now_text());
    out.step();
    out.reset();
    std::int64_t outbox_id = conn.last_insert_id();
    PasswordHash h = hash_password(temporary);
    auto& st = conn.prepare(
        "INSERT INTO password_resets (member_id, pwd_salt, pwd_hash, pwd_iterations, expires, outbox_id) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    st.bind(1, member_id).bind(2, h.salt_hex).bind(3, h.hash_hex).bind(4, h.iterations);
    st.bind(5, minutes_from_now(kResetMinutes)).bind(6, outbox_id);
    st.step();
    st.reset();
}

bool matches_password_reset(Connection& conn, const std::string& member_id, std::string_view password) {
    auto reset = pending_reset(conn, member_id);
    return reset && reset->expires >= now_text() && verify_password(password, reset->hash);
}

bool use_password_reset(Connection& conn, const std::string& member_id, std::string_view password) {
    // Checked again inside the transaction: another request may have used or replaced it.
    auto reset = pending_reset(conn, member_id);
    if (!reset || reset->expires < now_text() || !verify_password(password, reset->hash)) return false;
    auto& st =
        conn.prepare("UPDATE members SET pwd_salt = ?1, pwd_hash = ?2, pwd_iterations = ?3 WHERE id = ?4");
    st.bind(1, reset->hash.salt_hex)
        .bind(2, reset->hash.hash_hex)
        .bind(3, reset->hash.iterations)
        .bind(4, member_id);
    st.step();
    st.reset();
    cancel_password_reset(conn, member_id);
    return true;
}

void retire_expired_resets(Connection& conn) {
    std::vector<std::string> expired;
    {
        auto& st = conn.prepare("SELECT member_id FROM password_resets WHERE expires < ?1");
        st.bind(1, now_text());
        while (st.step()) expired.push_back(st.text(0));
        st.reset();
    }
    for (const auto& member_id : expired) cancel_password_reset(conn, member_id);
}

}  // namespace store
