// Coupons: the groups a member holds, the coupons of a group, using them at a shop, giving
// them to another member, the history, and gift vouchers that credit stamps or a coupon.
#include <set>
#include <vector>

#include "operation.h"
#include "stamp_ledger.h"

namespace store {

namespace {

// listCoupon sends these texts as they stand; they are Thai for "ready to use" and "expired".
constexpr const char* kReady = "พร้อมใช้งาน";
constexpr const char* kExpired = "หมดอายุ";
constexpr size_t kMaxCouponsPerRequest = 50;

// Counts unused coupons that are still valid, one row per group, so a group with none is absent.
// listCoupon also shows expired ones and can list more than the amount given here.
json listCouponSum(OperationContext& ctx) {
    auto& st = ctx.conn.prepare(
        "SELECT g.id, g.name, g.price, COUNT(*) FROM coupons c JOIN coupon_groups g ON g.id = c.group_id "
        "WHERE c.owner_id = ?1 AND c.used = 0 AND c.expire >= ?2 GROUP BY g.id ORDER BY g.id");
    // Expiry is compared as text, which works only while both sides share one format running from
    // year down to second.
    st.bind(1, ctx.text("memberid")).bind(2, nowText());
    json list = json::array();
    while (st.step())
        list.push_back({{"id", std::to_string(st.integer(0))},
                        {"cpname", st.text(1)},
                        {"price", st.text(2)},
                        {"amount", st.integer(3)}});
    if (list.empty()) return failRecord("no coupons");
    return list;
}

// Expired but unused coupons stay in the list, marked as such, and come first because the order is
// by expiry.
json listCoupon(OperationContext& ctx) {
    // Here couponid is the id of a group; in usesCoupon and couponTransfer the same parameter
    // holds coupon numbers.
    auto group = parsePositiveWhole(ctx.text("couponid"));
    if (!group) return failRecord("unknown coupon group");
    auto& st = ctx.conn.prepare(
        "SELECT c.number, g.name, g.price, c.expire FROM coupons c JOIN coupon_groups g ON g.id = c.group_id "
        "WHERE c.owner_id = ?1 AND c.group_id = ?2 AND c.used = 0 ORDER BY c.expire, c.number");
    st.bind(1, ctx.text("memberid")).bind(2, static_cast<std::int64_t>(*group));
    // Read once so that all rows are judged against the same moment. A coupon expiring exactly now
    // still counts as ready, as in listCouponSum.
    std::string now = nowText();
    json list = json::array();
    while (st.step()) {
        std::string expire = st.text(3);
        list.push_back({{"cpmemid", st.text(0)},
                        {"cpname", st.text(1)},
                        {"price", st.text(2)},
                        {"status", expire >= now ? kReady : kExpired},
                        {"cpexpire", dateRecord(expire)}});
    }
    if (list.empty()) return failRecord("no coupons");
    return list;
}

// "a, b, c" (the app joins with ", "); spaces around numbers are dropped. Nothing for an
// empty entry, a repeated number or too many numbers.
std::optional<std::vector<std::string>> couponNumbers(const std::string& text) {
    std::vector<std::string> numbers;
    std::set<std::string> seen;
    size_t pos = 0;
    // The <= lets a trailing comma be seen: in "A1," pos reaches 3, the size, and the empty last
    // piece is refused. Empty text enters the loop once and is refused the same way.
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string::npos) comma = text.size();
        // With "A1, B2" the first piece is "A1" and pos becomes 3; the second is " B2", trimmed to
        // "B2", and pos 7 ends the loop.
        std::string piece = text.substr(pos, comma - pos);
        size_t first = piece.find_first_not_of(' ');
        size_t last = piece.find_last_not_of(' ');
        if (first == std::string::npos) return std::nullopt;
        piece = piece.substr(first, last - first + 1);
        // Compared after trimming, so "A1, A1" is caught. A repeat would pass checkCouponsHeld
        // twice and be logged twice.
        if (!seen.insert(piece).second) return std::nullopt;
        numbers.push_back(piece);
        // 50 numbers pass; the 51st refuses the whole request instead of cutting the list.
        if (numbers.size() > kMaxCouponsPerRequest) return std::nullopt;
        pos = comma + 1;
    }
    return numbers;
}

// Every coupon must be the member's, unused and still valid; else the reason.
std::string checkCouponsHeld(Connection& conn, const std::string& member,
                             const std::vector<std::string>& numbers) {
    std::string now = nowText();
    for (const auto& number : numbers) {
        auto& st = conn.prepare("SELECT owner_id, used, expire FROM coupons WHERE number = ?1");
        st.bind(1, number);
        if (!st.step()) return "unknown coupon";
        // A null owner means the store holds the coupon. text() would turn that into "", so the
        // null test comes first.
        bool mine = !st.isNull(0) && st.text(0) == member;
        bool used = st.integer(1) != 0;
        bool expired = st.text(2) < now;
        // The reset ends the row, so the three answers are worked out before it. The next round
        // gets this same cached statement back.
        st.reset();
        if (!mine) return "coupon belongs to another member";
        if (used) return "coupon already used";
        if (expired) return "coupon expired";
    }
    // Empty means that all coupons passed. Callers run this inside their write transaction, so the
    // answer still holds when they update.
    return {};
}

// For kind "use" the place is a shop code, for "transfer" the receiving member's id. Call it
// inside the transaction that changes the coupon, so that log and change are committed together.
void recordCouponEvent(Connection& conn, const std::string& number, const std::string& member,
                       const char* kind, const std::string& place) {
    auto& st = conn.prepare(
        "INSERT INTO coupon_uses (coupon_number, member_id, kind, place, used_at) VALUES (?1, ?2, ?3, ?4, "
        "?5)");
    st.bind(1, number).bind(2, member).bind(3, kind).bind(4, place).bind(5, nowText());
    st.step();
    st.reset();
}

json usesCoupon(OperationContext& ctx) {
    const std::string& member = ctx.text("memberid");
    const std::string& shop = ctx.text("servicepoint");
    // Parsed before the transaction, so a malformed list does not take the writer lock.
    auto numbers = couponNumbers(ctx.text("couponid"));
    if (!numbers) return failRecord("bad coupon list");
    WriteTransaction tx(ctx.pool, ctx.conn);
    if (!memberExists(ctx.conn, member)) return failRecord("unknown member");
    {
        auto& st = ctx.conn.prepare("SELECT 1 FROM shops WHERE code = ?1");
        st.bind(1, shop);
        bool known = st.step();
        st.reset();
        if (!known) return failRecord("unknown shop");
    }
    // The whole list is checked before the first update: with one bad coupon among five, none is
    // used.
    if (auto why = checkCouponsHeld(ctx.conn, member, *numbers); !why.empty()) return failRecord(why);
    for (const auto& number : *numbers) {
        // Matches by number alone and relies on the check above for owner, use and expiry.
        auto& st = ctx.conn.prepare("UPDATE coupons SET used = 1 WHERE number = ?1");
        st.bind(1, number);
        st.step();
        st.reset();
        recordCouponEvent(ctx.conn, number, member, "use", shop);
    }
    tx.commit();
    return successRecord();
}

// Moves ownership only; expiry stays as it was. The event is logged under the giver, so the
// receiver's history does not show it.
json couponTransfer(OperationContext& ctx) {
    const std::string& member = ctx.text("memberid");
    const std::string& to = ctx.text("to_memberid");
    auto numbers = couponNumbers(ctx.text("couponid"));
    if (!numbers) return failRecord("bad coupon list");
    WriteTransaction tx(ctx.pool, ctx.conn);
    if (!memberExists(ctx.conn, member) || !memberExists(ctx.conn, to)) return failRecord("unknown member");
    if (member == to) return failRecord("cannot transfer to oneself");
    if (auto why = checkCouponsHeld(ctx.conn, member, *numbers); !why.empty()) return failRecord(why);
    for (const auto& number : *numbers) {
        auto& st = ctx.conn.prepare("UPDATE coupons SET owner_id = ?1 WHERE number = ?2");
        st.bind(1, to).bind(2, number);
        st.step();
        st.reset();
        recordCouponEvent(ctx.conn, number, member, "transfer", to);
    }
    tx.commit();
    return successRecord();
}

// Gives the newest 200 events of the member, in the order they were logged, newest first.
json historyCouponUsed(OperationContext& ctx) {
    auto& st = ctx.conn.prepare(
        "SELECT u.coupon_number, g.name, g.price, u.kind, u.place, u.used_at FROM coupon_uses u "
        "JOIN coupons c ON c.number = u.coupon_number JOIN coupon_groups g ON g.id = c.group_id "
        "WHERE u.member_id = ?1 ORDER BY u.id DESC LIMIT 200");
    st.bind(1, ctx.text("memberid"));
    json list = json::array();
    while (st.step()) {
        // A use shows the bare shop code. A transfer puts Thai for "transferred to" before the
        // member id, as in "โอนให้ 6100002".
        std::string place = st.text(3) == "use" ? st.text(4) : "โอนให้ " + st.text(4);
        list.push_back({{"cpid", st.text(0)},
                        {"coupon", st.text(1)},
                        {"price", st.text(2)},
                        {"ServicePoint", place},
                        {"useddate", dateRecord(st.text(5))}});
    }
    if (list.empty()) return failRecord("no coupon history");
    return list;
}

// A gift voucher credits once: stamps of its type, or one coupon of its group (a coupon
// the store still holds, or a new one valid for 90 days).
json giftVoucher(OperationContext& ctx) {
    const std::string& member = ctx.text("memberid");
    const std::string& code = ctx.text("gifid");
    if (code.empty() || code.size() > 100) return failRecord("unknown voucher");
    // The lock is held before used_by is read. Of two requests with the same code, the second
    // waits, then finds the voucher used.
    WriteTransaction tx(ctx.pool, ctx.conn);
    if (!memberExists(ctx.conn, member)) return failRecord("unknown member");
    auto& st = ctx.conn.prepare(
        "SELECT stamp_id, stamps, coupon_group, expire, used_by FROM gift_vouchers WHERE code = ?1");
    st.bind(1, code);
    if (!st.step()) return failRecord("unknown voucher");
    long long stamp = st.isNull(0) ? 0 : st.integer(0);  // 0: no stamps, no coupon
    long long stamps = st.integer(1);
    long long group = st.isNull(2) ? 0 : st.integer(2);
    std::string expire = st.text(3);
    bool used = !st.isNull(4);
    // All columns are copied out above, because the reset discards the row.
    st.reset();
    std::string now = nowText();
    // Use is tested before expiry, so a voucher redeemed long ago reports "already used", not
    // "expired".
    if (used) return failRecord("voucher already used");
    if (expire < now) return failRecord("voucher expired");

    json reply = successRecord();
    // Stamps win when a voucher carries both kinds, and both the stamp id and the count must be
    // positive. Demo voucher GV100001 credits 20 stamps of type 12.
    if (stamp > 0 && stamps > 0) {
        StampMove move;
        move.memberId = member;
        move.stampId = stamp;
        move.receive = stamps;
        // The voucher code serves as document number, which ties the stamp move to its voucher.
        move.docNo = code;
        move.promotionName = "บัตรกำนัล " + code;
        applyStampMove(ctx.conn, move);
        reply["StampID"] = std::to_string(stamp);
        reply["Receive"] = stamps;
    } else if (group > 0) {
        // Looks for a coupon the store holds and takes the one that lasts longest. For demo
        // voucher GV100003, group 202 has two to choose from.
        auto& spare = ctx.conn.prepare(
            "SELECT number FROM coupons WHERE owner_id IS NULL AND used = 0 AND group_id = ?1 AND expire >= "
            "?2 "
            "ORDER BY expire DESC LIMIT 1");
        spare.bind(1, static_cast<std::int64_t>(group)).bind(2, now);
        std::string number;
        if (spare.step()) number = spare.text(0);
        spare.reset();
        if (number.empty()) {
            // The code makes the new number, so GV100003 would give GV-GV100003. A voucher credits
            // once, so the number is made once.
            number = "GV-" + code;
            // SQLite computes the expiry in local time as "YYYY-MM-DD HH:MM:SS"; nowText must keep
            // to the same form for the text comparisons to hold.
            auto& make = ctx.conn.prepare(
                "INSERT INTO coupons (number, group_id, owner_id, expire) VALUES (?1, ?2, ?3, "
                "datetime('now', 'localtime', '+90 days'))");
            make.bind(1, number).bind(2, static_cast<std::int64_t>(group)).bind(3, member);
            make.step();
            make.reset();
        } else {
            auto& give = ctx.conn.prepare("UPDATE coupons SET owner_id = ?1 WHERE number = ?2");
            give.bind(1, member).bind(2, number);
            give.step();
            give.reset();
        }
        reply["cpmemid"] = number;
    } else {
        // Returns before the voucher is marked, so the rollback leaves it unused.
        return failRecord("voucher credits nothing");
    }
    // A non-null used_by is what the used test above reads. Set in the same transaction as the
    // credit, so neither is stored without the other.
    auto& mark = ctx.conn.prepare("UPDATE gift_vouchers SET used_by = ?1, used_at = ?2 WHERE code = ?3");
    mark.bind(1, member).bind(2, now).bind(3, code);
    mark.step();
    tx.commit();
    return reply;
}

}  // namespace

// The keys are the operation names, matched to handlers that are private to this unit; assigning
// an existing key replaces its handler.
void addCouponOperations(OperationTable& table) {
    table["List_Coupon_Sum"] = listCouponSum;
    table["List_Coupon"] = listCoupon;
    table["UsesCoupon"] = usesCoupon;
    table["CouponTransfer"] = couponTransfer;
    table["HistoryCouponUsed"] = historyCouponUsed;
    table["GiftVoucher"] = giftVoucher;
}

}  // namespace store
