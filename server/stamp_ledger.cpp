/*
 * Looks up members, stamp types and balances, and books stamp moves. applyStampMove reads the
 * balance through stampBalance, works out the new one, turns down a negative result, and then
 * writes the balance row and a history row carrying that same figure. The read and the writes are
 * separate statements, so the caller's write transaction is what keeps another writer from
 * changing the balance between them.
 */
#include "stamp_ledger.h"

#include "operation.h"

namespace store {

bool memberExists(Connection& conn, const std::string& memberId) {
    if (memberId.empty()) return false;
    auto& st = conn.prepare("SELECT 1 FROM members WHERE id = ?1");
    st.bind(1, memberId);
    bool found = st.step();
    st.reset();
    return found;
}

bool membersExist(Connection& conn, const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    auto& st = conn.prepare("SELECT COUNT(*) FROM members WHERE id IN (?1, ?2)");
    st.bind(1, a).bind(2, b);
    st.step();
    // IN matches a member row once however often its id is listed, so one known member given twice
    // counts 1 and two different known members count 2.
    bool found = st.integer(0) == (a == b ? 1 : 2);
    st.reset();
    return found;
}

bool stampTypeExists(Connection& conn, long long stampId) {
    auto& st = conn.prepare("SELECT 1 FROM stamp_types WHERE id = ?1");
    st.bind(1, static_cast<std::int64_t>(stampId));
    bool found = st.step();
    st.reset();
    return found;
}

long long stampBalance(Connection& conn, const std::string& memberId, long long stampId) {
    auto& st = conn.prepare("SELECT remain FROM stamp_balances WHERE member_id = ?1 AND stamp_id = ?2");
    st.bind(1, memberId).bind(2, static_cast<std::int64_t>(stampId));
    long long remain = st.step() ? st.integer(0) : 0;
    st.reset();
    return remain;
}

std::optional<std::string> applyStampMove(Connection& conn, const StampMove& move) {
    long long remain = stampBalance(conn, move.memberId, move.stampId) + move.receive - move.used;
    // Returns ahead of both writes, so a refused move leaves no trace: a balance of 3 with 5 used
    // gives -2 and stops here.
    if (remain < 0) return std::nullopt;
    auto& upsert = conn.prepare(
        "INSERT INTO stamp_balances (member_id, stamp_id, remain) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(member_id, stamp_id) DO UPDATE SET remain = excluded.remain");
    upsert.bind(1, move.memberId)
        .bind(2, static_cast<std::int64_t>(move.stampId))
        .bind(3, static_cast<std::int64_t>(remain));
    upsert.step();
    upsert.reset();
    auto& history = conn.prepare(
        "INSERT INTO stamp_moves (member_id, stamp_id, doc_no, promotion_name, at, receive, used, remain, "
        "sum_total) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    history.bind(1, move.memberId).bind(2, static_cast<std::int64_t>(move.stampId)).bind(3, move.docNo);
    history.bind(4, move.promotionName).bind(5, nowText()).bind(6, static_cast<std::int64_t>(move.receive));
    history.bind(7, static_cast<std::int64_t>(move.used))
        .bind(8, static_cast<std::int64_t>(remain))
        .bind(9, move.sumTotal);
    history.step();
    history.reset();
    if (!move.docNo.empty()) return move.docNo;
    // The number is built from the history row's own id, so the row must be inserted first and
    // named afterwards: prefix ST and row 41 give ST41. The UPDATE inserts nothing, so
    // lastInsertId still points at that row.
    std::string doc = move.docPrefix + std::to_string(conn.lastInsertId());
    auto& name = conn.prepare("UPDATE stamp_moves SET doc_no = ?1 WHERE id = ?2");
    name.bind(1, doc).bind(2, static_cast<std::int64_t>(conn.lastInsertId()));
    name.step();
    name.reset();
    return doc;
}

}  // namespace store
