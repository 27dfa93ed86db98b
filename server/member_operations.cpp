// Member accounts: login, profile, password change, registration and password recovery.
#include <mutex>

#include "operation.h"
#include "password_hash.h"
#include "password_reset.h"

namespace store {

namespace {

// Counted in bytes, as tooLong() compares it with std::string::size(). Thai letters take three
// bytes each in UTF-8, so 66 of them (198 bytes) pass and 67 (201 bytes) do not.
constexpr size_t kMaxTextField = 200;

// Holds copies of the row's values, so it stays usable after the statement is reset and across the
// start of a write transaction.
struct StoredLogin {
    std::string id, name, cusType;
    PasswordHash hash;
};

// `column` becomes part of the SQL text, so it must be a fixed name from the code, here "username"
// or "id", and never request data. `value` is bound and may hold anything.
std::optional<StoredLogin> findLogin(Connection& conn, std::string_view column, std::string_view value) {
    std::string sql =
        std::string("SELECT id, name, cus_type, pwd_salt, pwd_hash, pwd_iterations FROM members WHERE ") +
        std::string(column) + " = ?1";
    auto& st = conn.prepare(sql);
    st.bind(1, value);
    if (!st.step()) return std::nullopt;
    StoredLogin login{
        st.text(0), st.text(1), st.text(2), {st.text(3), st.text(4), static_cast<int>(st.integer(5))}};
    // Ends the read once the values are copied out, so login() and changePwd() do not open their
    // write transaction with this row still being read.
    st.reset();
    return login;
}

// Runs the hash even for unknown names so a wrong name takes as long as a wrong password.
bool passwordMatches(const std::optional<StoredLogin>& login, std::string_view password) {
    // Made on the first call and shared by all worker threads; C++ guarantees that one thread
    // initialises it while the others wait.
    static const PasswordHash decoy = hashPassword("decoy");
    if (!login) {
        // The result is dropped on purpose: only the time spent matters, and even a password equal
        // to the decoy's must not log in.
        verifyPassword(password, decoy);
        return false;
    }
    return verifyPassword(password, login->hash);
}

// A field that was not sent reads as empty text and passes, so callers check for required fields
// themselves.
bool tooLong(const OperationContext& ctx, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (ctx.text(n).size() > kMaxTextField) return true;
    return false;
}

json login(OperationContext& ctx) {
    const std::string& username = ctx.text("username");
    if (username.empty() || tooLong(ctx, {"username", "password", "token"}))
        return failRecord("wrong username or password");
    auto found = findLogin(ctx.conn, "username", username);
    const std::string& password = ctx.text("password");
    bool byOwnPassword = passwordMatches(found, password);
    // A temporary password from SendSMS logs in once and then becomes the member's password.
    bool byReset = !byOwnPassword && found && matchesPasswordReset(ctx.conn, found->id, password);
    // Past this line `found` holds a member, since both flags are false without one. That is what
    // makes the later uses of `found->` valid.
    if (!byOwnPassword && !byReset) return failRecord("wrong username or password");
    // A login by the member's own password without a token writes nothing, so it skips the write
    // lock.
    if (byReset || ctx.has("token")) {
        WriteTransaction tx(ctx.pool, ctx.conn);
        // The match above ran without the lock, so two logins with the same temporary password can
        // both get here. The first uses it up; the second gets false, and its transaction rolls
        // back on return.
        if (byReset && !usePasswordReset(ctx.conn, found->id, password))
            return failRecord("wrong username or password");
        // Presence decides, not content: a token sent empty replaces the stored one, while a token
        // not sent leaves it alone.
        if (ctx.has("token")) {
            auto& st = ctx.conn.prepare("UPDATE members SET token = ?1 WHERE id = ?2");
            st.bind(1, ctx.text("token")).bind(2, found->id);
            st.step();
        }
        tx.commit();
    }
    json reply = successRecord();
    reply["memberinfo"] = {{"id", found->id}, {"name", found->name}, {"CusType", found->cusType}};
    return reply;
}

json memberInfo(OperationContext& ctx) {
    auto& st = ctx.conn.prepare(
        "SELECT id, idcard, old_id, username, email, line, name, address1, address2, address3, address4, "
        "address5, "
        "phone FROM members WHERE id = ?1");
    st.bind(1, ctx.text("memberid"));
    if (!st.step()) return failRecord("unknown member");
    // Column numbers follow the SELECT order from 0. Column 2, old_id, is left out here because it
    // is added only when it has a value.
    json info = {{"ID", st.text(0)},        {"IDCard", st.text(1)},    {"Username", st.text(3)},
                 {"Email", st.text(4)},     {"Line", st.text(5)},      {"Name", st.text(6)},
                 {"Address1", st.text(7)},  {"Address2", st.text(8)},  {"Address3", st.text(9)},
                 {"Address4", st.text(10)}, {"Address5", st.text(11)}, {"Phone", st.text(12)}};
    // A member without an old card number gets no OldID at all, so the app shows no barcode.
    if (!st.isNull(2) && !st.text(2).empty()) info["OldID"] = st.text(2);
    st.reset();
    json reply = successRecord();
    reply["memberinfo"] = std::move(info);
    return reply;
}

// Salt, hash and iteration count change in one UPDATE because a hash can be verified only with the
// salt and count it was made with. changePwd() calls this inside its write transaction.
void storePassword(Connection& conn, const std::string& memberId, const PasswordHash& h) {
    auto& st =
        conn.prepare("UPDATE members SET pwd_salt = ?1, pwd_hash = ?2, pwd_iterations = ?3 WHERE id = ?4");
    st.bind(1, h.saltHex).bind(2, h.hashHex).bind(3, h.iterations).bind(4, memberId);
    st.step();
}

// Every hashPassword() call draws a new salt, so even setting the same password again gives a
// different record. Equal records therefore mean the password was not stored anew in between.
bool sameHash(const PasswordHash& a, const PasswordHash& b) {
    return a.saltHex == b.saltHex && a.hashHex == b.hashHex && a.iterations == b.iterations;
}

json changePwd(OperationContext& ctx) {
    if (tooLong(ctx, {"oldpwd", "newpwd1", "newpwd2"})) return failRecord("password too long");
    const std::string& old = ctx.text("oldpwd");
    // The slow hashing is done before the write lock is taken, so one change does not hold
    // up every other writer of the store.
    auto found = findLogin(ctx.conn, "id", ctx.text("memberid"));
    if (!found) return failRecord("unknown member");
    if (!verifyPassword(old, found->hash)) return failRecord("wrong password");
    const std::string& fresh = ctx.text("newpwd1");
    if (fresh != ctx.text("newpwd2")) return failRecord("new passwords differ");
    if (fresh.empty()) return failRecord("new password is empty");
    const PasswordHash replacement = hashPassword(fresh);

    WriteTransaction tx(ctx.pool, ctx.conn);
    // The old password must still be the member's when the new one replaces it: a change
    // that landed since the check above (a double tap, a second phone) makes this one fail,
    // so exactly one of racing changes succeeds and its password is the one that holds.
    auto current = findLogin(ctx.conn, "id", found->id);
    if (!current) return failRecord("unknown member");
    // An unchanged record needs no second slow check. Example: two requests both give old password
    // "a", and the first stores "b". The second then sees a different record, checks "a" against
    // it and fails, leaving "b" in place.
    if (!sameHash(current->hash, found->hash) && !verifyPassword(old, current->hash))
        return failRecord("wrong password");
    storePassword(ctx.conn, found->id, replacement);
    // An unused temporary password would otherwise still log in and replace the password just
    // chosen.
    cancelPasswordReset(ctx.conn, found->id);
    tx.commit();
    return successRecord();
}

// The first match decides: a member with this card is "user complete", a card absent from
// old_customers is "new user", then the stored state gives "user pending" or "user complete". Any
// other state is "old user", the only success and the only reply with customer details.
json checkOldMember(OperationContext& ctx) {
    const std::string& idcard = ctx.text("idcard");
    if (idcard.empty() || idcard.size() > 20) return failRecord("idcard missing");
    {
        auto& st = ctx.conn.prepare("SELECT 1 FROM members WHERE idcard = ?1");
        st.bind(1, idcard);
        bool hasAccount = st.step();
        st.reset();
        if (hasAccount) return {{"status", "fail"}, {"Message", "user complete"}};
    }
    auto& st = ctx.conn.prepare(
        "SELECT hname, name, customer_id, idcard, email, mobile, telnumber, app_state FROM old_customers "
        "WHERE idcard = ?1");
    st.bind(1, idcard);
    if (!st.step()) return {{"status", "fail"}, {"Message", "new user"}};
    // The state and the details are copied before the reset, because the row's columns cannot be
    // read after it.
    std::string state = st.text(7);
    json info = {{"hname", st.text(0)},    {"name", st.text(1)},  {"customerid", st.text(2)},
                 {"idcard", st.text(3)},   {"email", st.text(4)}, {"mobile", st.text(5)},
                 {"telnumber", st.text(6)}};
    st.reset();
    if (state == "pending") return {{"status", "fail"}, {"Message", "user pending"}};
    if (state == "complete") return {{"status", "fail"}, {"Message", "user complete"}};
    return {{"status", "success"}, {"Message", "old user"}, {"memberinfo", std::move(info)}};
}

// Ids are stored as text, so the cast makes MAX compare numbers; as text "999" would beat
// "6100001". An empty table gives 6100000 + 1 = 6100001. Call it inside the write transaction that
// inserts the member, or two registrations could get the same id.
std::string nextMemberId(Connection& conn) {
    auto& st = conn.prepare("SELECT COALESCE(MAX(CAST(id AS INTEGER)), 6100000) + 1 FROM members");
    st.step();
    std::string id = std::to_string(st.integer(0));
    st.reset();
    return id;
}

json regisMember(OperationContext& ctx) {
    const std::string& idcard = ctx.text("idcard");
    const std::string& username = ctx.text("username");
    if (tooLong(ctx, {"idcard", "name", "customerid", "phone", "username", "password", "email", "lineid"}))
        return failRecord("field too long");
    if (idcard.empty()) return failRecord("idcard missing");
    if (username.empty()) return failRecord("username missing");
    if (ctx.text("password").empty()) return failRecord("password missing");

    // Taken before the uniqueness checks so that no other registration can insert the same card,
    // username or id between them and the INSERT. Each early return below rolls back.
    WriteTransaction tx(ctx.pool, ctx.conn);
    auto exists = [&](const char* sql, const std::string& value) {
        auto& st = ctx.conn.prepare(sql);
        st.bind(1, value);
        bool found = st.step();
        st.reset();
        return found;
    };
    // Both lookups run before any reply, since a clash on both has its own message.
    bool idcardTaken = exists("SELECT 1 FROM members WHERE idcard = ?1", idcard);
    bool usernameTaken = exists("SELECT 1 FROM members WHERE username = ?1", username);
    if (idcardTaken && usernameTaken) return {{"status", "fail"}, {"Message", "user idcard/username exist"}};
    if (idcardTaken) return {{"status", "fail"}, {"Message", "user idcard exist"}};
    if (usernameTaken) return {{"status", "fail"}, {"Message", "user exist"}};

    // Stays unset for someone who is not an old customer, which stores NULL and makes memberInfo()
    // leave out OldID.
    std::optional<std::string> oldId;
    std::string customerId;
    if (ctx.has("customerid") && !ctx.text("customerid").empty()) {
        auto& st = ctx.conn.prepare(
            "SELECT old_id, app_state FROM old_customers WHERE idcard = ?1 AND customer_id = ?2");
        // Card and customer number must belong to the same row, so a valid number sent with
        // another person's card is "unknown customer".
        st.bind(1, idcard).bind(2, ctx.text("customerid"));
        if (!st.step()) return failRecord("unknown customer");
        std::string state = st.text(1);
        oldId = st.text(0);
        st.reset();
        if (state != "none") return {{"status", "fail"}, {"Message", "user idcard exist"}};
        customerId = ctx.text("customerid");
        // Shares the transaction with the INSERT, so an old customer is not marked complete
        // without the new account being stored.
        auto& mark = ctx.conn.prepare("UPDATE old_customers SET app_state = 'complete' WHERE idcard = ?1");
        mark.bind(1, idcard);
        mark.step();
    }

    std::string id = nextMemberId(ctx.conn);
    PasswordHash h = hashPassword(ctx.text("password"));
    auto& st = ctx.conn.prepare(
        "INSERT INTO members (id, username, pwd_salt, pwd_hash, pwd_iterations, name, idcard, old_id, "
        "customer_id, "
        "email, line, phone, cus_type, created) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
        "'Member', ?13)");
    st.bind(1, id).bind(2, username).bind(3, h.saltHex).bind(4, h.hashHex).bind(5, h.iterations);
    st.bind(6, ctx.text("name")).bind(7, idcard);
    if (oldId)
        st.bind(8, *oldId);
    else
        st.bindNull(8);
    if (customerId.empty())
        st.bindNull(9);
    else
        st.bind(9, customerId);
    st.bind(10, ctx.text("email"))
        .bind(11, ctx.text("lineid"))
        .bind(12, ctx.text("phone"))
        .bind(13, nowText());
    st.step();
    tx.commit();
    return {{"status", "success"}, {"Message", "user created"}, {"memberid", id}};
}

// The stand-in sends no SMS: the text it would send goes to the outbox table. The member's
// password is not touched; the temporary one works beside it until it is used or expires.
json sendSms(OperationContext& ctx) {
    const std::string& phone = ctx.text("phone");
    if (phone.empty() || phone.size() > 20 || ctx.text("idcard").size() > kMaxTextField)
        return failRecord("phone missing");
    WriteTransaction tx(ctx.pool, ctx.conn);
    retireExpiredResets(ctx.conn);
    // Several members may share a phone number; the order makes the choice repeatable, taking the
    // first id in the column's sort order.
    auto& find = ctx.conn.prepare("SELECT id, username FROM members WHERE phone = ?1 ORDER BY id LIMIT 1");
    find.bind(1, phone);
    if (!find.step()) {
        // Commits although the request fails, so that the clearing of expired temporary passwords
        // above is kept.
        tx.commit();
        return failRecord("phone not registered");
    }
    std::string id = find.text(0), username = find.text(1);
    find.reset();
    filePasswordReset(ctx.conn, id, username, phone, ctx.text("idcard"));
    tx.commit();
    return successRecord();
}

}  // namespace

// The keys are the operation names, case included, as in "SendSMS". The functions are local to
// this file, so this table is how the rest of the service reaches them.
void addMemberOperations(OperationTable& table) {
    table["login"] = login;
    table["member_info"] = memberInfo;
    table["change_pwd"] = changePwd;
    table["check_old_member"] = checkOldMember;
    table["regis_member"] = regisMember;
    table["SendSMS"] = sendSms;
}

}  // namespace store
