// Member accounts: login, profile, password change, registration and password recovery.
#include <mutex>

#include "operation.h"
#include "password_hash.h"
#include "password_reset.h"

namespace store {

namespace {

constexpr size_t kMaxTextField = 200;

struct StoredLogin {
    std::string id, name, cus_type;
    PasswordHash hash;
};

std::optional<StoredLogin> find_login(Connection& conn, std::string_view column, std::string_view value) {
    std::string sql =
        std::string("SELECT id, name, cus_type, pwd_salt, pwd_hash, pwd_iterations FROM members WHERE ") +
        std::string(column) + " = ?1";
    auto& st = conn.prepare(sql);
    st.bind(1, value);
    if (!st.step()) return std::nullopt;
    StoredLogin login{
        st.text(0), st.text(1), st.text(2), {st.text(3), st.text(4), static_cast<int>(st.integer(5))}};
    st.reset();
    return login;
}

// Runs the hash even for unknown names so a wrong name takes as long as a wrong password.
bool password_matches(const std::optional<StoredLogin>& login, std::string_view password) {
    static const PasswordHash decoy = hash_password("decoy");
    if (!login) {
        verify_password(password, decoy);
        return false;
    }
    return verify_password(password, login->hash);
}

bool too_long(const OperationContext& ctx, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (ctx.text(n).size() > kMaxTextField) return true;
    return false;
}

json login(OperationContext& ctx) {
    const std::string& username = ctx.text("username");
    if (username.empty() || too_long(ctx, {"username", "password", "token"}))
        return fail_record("wrong username or password");
    auto found = find_login(ctx.conn, "username", username);
    const std::string& password = ctx.text("password");
    bool by_own_password = password_matches(found, password);
    // A temporary password from SendSMS logs in once and then becomes the member's password.
    bool by_reset = !by_own_password && found && matches_password_reset(ctx.conn, found->id, password);
    if (!by_own_password && !by_reset) return fail_record("wrong username or password");
    if (by_reset || ctx.has("token")) {
        WriteTransaction tx(ctx.pool, ctx.conn);
        if (by_reset && !use_password_reset(ctx.conn, found->id, password))
            return fail_record("wrong username or password");
        if (ctx.has("token")) {
            auto& st = ctx.conn.prepare("UPDATE members SET token = ?1 WHERE id = ?2");
            st.bind(1, ctx.text("token")).bind(2, found->id);
            st.step();
        }
        tx.commit();
    }
    json reply = success_record();
    reply["memberinfo"] = {{"id", found->id}, {"name", found->name}, {"CusType", found->cus_type}};
    return reply;
}

json member_info(OperationContext& ctx) {
    auto& st = ctx.conn.prepare(
        "SELECT id, idcard, old_id, username, email, line, name, address1, address2, address3, address4, "
        "address5, "
        "phone FROM members WHERE id = ?1");
    st.bind(1, ctx.text("memberid"));
    if (!st.step()) return fail_record("unknown member");
    json info = {{"ID", st.text(0)},        {"IDCard", st.text(1)},    {"Username", st.text(3)},
                 {"Email", st.text(4)},     {"Line", st.text(5)},      {"Name", st.text(6)},
                 {"Address1", st.text(7)},  {"Address2", st.text(8)},  {"Address3", st.text(9)},
                 {"Address4", st.text(10)}, {"Address5", st.text(11)}, {"Phone", st.text(12)}};
    // A member without an old card number gets no OldID at all, so the app shows no barcode.
    if (!st.is_null(2) && !st.text(2).empty()) info["OldID"] = st.text(2);
    st.reset();
    json reply = success_record();
    reply["memberinfo"] = std::move(info);
    return reply;
}

void store_password(Connection& conn, const std::string& member_id, std::string_view password) {
    PasswordHash h = hash_password(password);
    auto& st =
        conn.prepare("UPDATE members SET pwd_salt = ?1, pwd_hash = ?2, pwd_iterations = ?3 WHERE id = ?4");
    st.bind(1, h.salt_hex).bind(2, h.hash_hex).bind(3, h.iterations).bind(4, member_id);
    st.step();
}

json change_pwd(OperationContext& ctx) {
    if (too_long(ctx, {"oldpwd", "newpwd1", "newpwd2"})) return fail_record("password too long");
    auto found = find_login(ctx.conn, "id", ctx.text("memberid"));
    if (!found) return fail_record("unknown member");
    if (!verify_password(ctx.text("oldpwd"), found->hash)) return fail_record("wrong password");
    const std::string& fresh = ctx.text("newpwd1");
    if (fresh != ctx.text("newpwd2")) return fail_record("new passwords differ");
    if (fresh.empty()) return fail_record("new password is empty");
    WriteTransaction tx(ctx.pool, ctx.conn);
    store_password(ctx.conn, found->id, fresh);
    cancel_password_reset(ctx.conn, found->id);
    tx.commit();
    return success_record();
}

json check_old_member(OperationContext& ctx) {
    const std::string& idcard = ctx.text("idcard");
    if (idcard.empty() || idcard.size() > 20) return fail_record("idcard missing");
    {
        auto& st = ctx.conn.prepare("SELECT 1 FROM members WHERE idcard = ?1");
        st.bind(1, idcard);
        bool has_account = st.step();
        st.reset();
        if (has_account) return {{"status", "fail"}, {"Message", "user complete"}};
    }
    auto& st = ctx.conn.prepare(
        "SELECT hname, name, customer_id, idcard, email, mobile, telnumber, app_state FROM old_customers "
        "WHERE idcard = ?1");
    st.bind(1, idcard);
    if (!st.step()) return {{"status", "fail"}, {"Message", "new user"}};
    std::string state = st.text(7);
    json info = {{"hname", st.text(0)},    {"name", st.text(1)},  {"customerid", st.text(2)},
                 {"idcard", st.text(3)},   {"email", st.text(4)}, {"mobile", st.text(5)},
                 {"telnumber", st.text(6)}};
    st.reset();
    if (state == "pending") return {{"status", "fail"}, {"Message", "user pending"}};
    if (state == "complete") return {{"status", "fail"}, {"Message", "user complete"}};
    return {{"status", "success"}, {"Message", "old user"}, {"memberinfo", std::move(info)}};
}

std::string next_member_id(Connection& conn) {
    auto& st = conn.prepare("SELECT COALESCE(MAX(CAST(id AS INTEGER)), 6100000) + 1 FROM members");
    st.step();
    std::string id = std::to_string(st.integer(0));
    st.reset();
    return id;
}

json regis_member(OperationContext& ctx) {
    const std::string& idcard = ctx.text("idcard");
    const std::string& username = ctx.text("username");
    if (too_long(ctx, {"idcard", "name", "customerid", "phone", "username", "password", "email", "lineid"}))
        return fail_record("field too long");
    if (idcard.empty()) return fail_record("idcard missing");
    if (username.empty()) return fail_record("username missing");
    if (ctx.text("password").empty()) return fail_record("password missing");

    WriteTransaction tx(ctx.pool, ctx.conn);
    auto exists = [&](const char* sql, const std::string& value) {
        auto& st = ctx.conn.prepare(sql);
        st.bind(1, value);
        bool found = st.step();
        st.reset();
        return found;
    };
    bool idcard_taken = exists("SELECT 1 FROM members WHERE idcard = ?1", idcard);
    bool username_taken = exists("SELECT 1 FROM members WHERE username = ?1", username);
    if (idcard_taken && username_taken)
        return {{"status", "fail"}, {"Message", "user idcard/username exist"}};
    if (idcard_taken) return {{"status", "fail"}, {"Message", "user idcard exist"}};
    if (username_taken) return {{"status", "fail"}, {"Message", "user exist"}};

    std::optional<std::string> old_id;
    std::string customer_id;
    if (ctx.has("customerid") && !ctx.text("customerid").empty()) {
        auto& st = ctx.conn.prepare(
            "SELECT old_id, app_state FROM old_customers WHERE idcard = ?1 AND customer_id = ?2");
        st.bind(1, idcard).bind(2, ctx.text("customerid"));
        if (!st.step()) return fail_record("unknown customer");
        std::string state = st.text(1);
        old_id = st.text(0);
        st.reset();
        if (state != "none") return {{"status", "fail"}, {"Message", "user idcard exist"}};
        customer_id = ctx.text("customerid");
        auto& mark = ctx.conn.prepare("UPDATE old_customers SET app_state = 'complete' WHERE idcard = ?1");
        mark.bind(1, idcard);
        mark.step();
    }

    std::string id = next_member_id(ctx.conn);
    PasswordHash h = hash_password(ctx.text("password"));
    auto& st = ctx.conn.prepare(
        "INSERT INTO members (id, username, pwd_salt, pwd_hash, pwd_iterations, name, idcard, old_id, "
        "customer_id, "
        "email, line, phone, cus_type, created) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
        "'Member', ?13)");
    st.bind(1, id).bind(2, username).bind(3, h.salt_hex).bind(4, h.hash_hex).bind(5, h.iterations);
    st.bind(6, ctx.text("name")).bind(7, idcard);
    if (old_id)
        st.bind(8, *old_id);
    else
        st.bind_null(8);
    if (customer_id.empty())
        st.bind_null(9);
    else
        st.bind(9, customer_id);
    st.bind(10, ctx.text("email"))
        .bind(11, ctx.text("lineid"))
        .bind(12, ctx.text("phone"))
        .bind(13, now_text());
    st.step();
    tx.commit();
    return {{"status", "success"}, {"Message", "user created"}, {"memberid", id}};
}

// The stand-in sends no SMS: the text it would send goes to the outbox table. The member's
// password is not touched; the temporary one works beside it until it is used or expires.
json send_sms(OperationContext& ctx) {
    const std::string& phone = ctx.text("phone");
    if (phone.empty() || phone.size() > 20 || ctx.text("idcard").size() > kMaxTextField)
        return fail_record("phone missing");
    WriteTransaction tx(ctx.pool, ctx.conn);
    retire_expired_resets(ctx.conn);
    auto& find = ctx.conn.prepare("SELECT id, username FROM members WHERE phone = ?1 ORDER BY id LIMIT 1");
    find.bind(1, phone);
    if (!find.step()) {
        tx.commit();
        return fail_record("phone not registered");
    }
    std::string id = find.text(0), username = find.text(1);
    find.reset();
    file_password_reset(ctx.conn, id, username, phone, ctx.text("idcard"));
    tx.commit();
    return success_record();
}

}  // namespace

void add_member_operations(OperationTable& table) {
    table["login"] = login;
    table["member_info"] = member_info;
    table["change_pwd"] = change_pwd;
    table["check_old_member"] = check_old_member;
    table["regis_member"] = regis_member;
    table["SendSMS"] = send_sms;
}

}  // namespace store
