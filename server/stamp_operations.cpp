// Stamp balances, their history, using stamps on a promotion and giving stamps away.
#include <cmath>

#include "operation.h"
#include "promotion_record.h"
#include "staff_qr.h"
#include "stamp_ledger.h"

namespace store {

namespace {

// Guards against 2.0000000001-style results of the purchase-amount arithmetic. Amounts too
// large for any balance come out as a cost no member can pay, not as an overflow.
long long wholePart(double value) {
    constexpr double kBeyondAnyBalance = 1e15;
    // Written as a negated less-than so that NaN, which fails every comparison, also ends up as
    // the huge cost instead of reaching the cast.
    if (!(value < kBeyondAnyBalance)) return static_cast<long long>(kBeyondAnyBalance);
    // The small addend lifts results that fell just short of a whole number: 2.9999999999 becomes
    // 3, while 2.5 still becomes 2.
    return static_cast<long long>(std::floor(value + 1e-9));
}

// Lists one record per balance row, including rows whose balance is 0. The inner join leaves out
// balances whose stamp type is no longer in stamp_types. Remain goes out as a number here, but as
// text in getStamp.
json getStampSum(OperationContext& ctx) {
    auto& st = ctx.conn.prepare(
        "SELECT b.stamp_id, t.name, b.remain FROM stamp_balances b JOIN stamp_types t ON t.id = b.stamp_id "
        "WHERE b.member_id = ?1 ORDER BY b.stamp_id");
    st.bind(1, ctx.text("memberid"));
    json list = json::array();
    while (st.step())
        list.push_back({{"id", st.integer(0)},
                        {"StampID", std::to_string(st.integer(0))},
                        {"StampName", st.text(1)},
                        {"Remain", st.integer(2)}});
    if (list.empty()) return failRecord("no stamps");
    return list;
}

// Returns the newest 200 moves, newest first by row id. An unknown member and a member without
// moves both get the "no stamp history" answer, because the member is not looked up separately.
json getStamp(OperationContext& ctx) {
    auto stamp = parsePositiveWhole(ctx.text("stampid"));
    if (!stamp) return failRecord("unknown stamp type");
    auto& st = ctx.conn.prepare(
        "SELECT doc_no, promotion_name, at, receive, used, remain, sum_total, stamp_id FROM stamp_moves "
        "WHERE member_id = ?1 AND stamp_id = ?2 ORDER BY id DESC LIMIT 200");
    st.bind(1, ctx.text("memberid")).bind(2, static_cast<std::int64_t>(*stamp));
    json list = json::array();
    while (st.step())
        list.push_back({{"DocNo", st.text(0)},
                        {"PromotionName", st.text(1)},
                        {"dates", dateRecord(st.text(2))},
                        {"Receive", std::to_string(st.integer(3))},
                        {"Used", std::to_string(st.integer(4))},
                        {"Remain", std::to_string(st.integer(5))},
                        {"SumTotal", st.text(6)},
                        {"StampID", std::to_string(st.integer(7))}});
    if (list.empty()) return failRecord("no stamp history");
    return list;
}

// Totals received and used per stamp type.
json getStampNet(OperationContext& ctx) {
    // Adds up the whole history, not just the 200 rows getStamp shows, and does not read
    // stamp_balances. With 10 received and 3 used, Net is 7.
    auto& st = ctx.conn.prepare(
        "SELECT m.stamp_id, t.name, SUM(m.receive), SUM(m.used) FROM stamp_moves m JOIN stamp_types t ON "
        "t.id = m.stamp_id "
        "WHERE m.member_id = ?1 GROUP BY m.stamp_id ORDER BY m.stamp_id");
    st.bind(1, ctx.text("memberid"));
    json list = json::array();
    while (st.step()) {
        long long in = st.integer(2), out = st.integer(3);
        list.push_back({{"StampID", std::to_string(st.integer(0))},
                        {"StampName", st.text(1)},
                        {"Receive", in},
                        {"Used", out},
                        {"Net", in - out}});
    }
    if (list.empty()) return failRecord("no stamps");
    return list;
}

// Whether the member holds at least `amount` stamps of the type (the balance either way).
json checkStampRemain(OperationContext& ctx) {
    auto stamp = parsePositiveWhole(ctx.text("stampid"));
    if (!memberExists(ctx.conn, ctx.text("memberid"))) return failRecord("unknown member");
    if (!stamp || !stampTypeExists(ctx.conn, *stamp)) return failRecord("unknown stamp type");
    long long remain = stampBalance(ctx.conn, ctx.text("memberid"), *stamp);
    // Without an amount the status stays success even when the balance is 0, since the caller then
    // just asks for the balance.
    json reply = {{"status", "success"}, {"StampID", std::to_string(*stamp)}, {"Remain", remain}};
    if (ctx.has("amount")) {
        auto amount = parsePositiveWhole(ctx.text("amount"));
        if (!amount) return failRecord("amount must be a whole number above 0");
        // Too few stamps changes the status but keeps Remain in the reply, unlike the failRecord
        // answers above. Holding exactly the amount is enough: 5 of 5 succeeds, 6 of 5 fails.
        if (*amount > remain) reply["status"] = "fail";
    }
    return reply;
}

bool knownStaffCode(Connection& conn, const std::string& code) {
    auto& st = conn.prepare("SELECT 1 FROM staff_codes WHERE code = ?1");
    st.bind(1, code);
    bool found = st.step();
    st.reset();
    return found;
}

// How many stamps a use costs, worked out here from the promotion and the purchase, so a
// client cannot talk the price down. Nothing (with the reason) when the use is refused.
struct UseCost {
    long long stamps = 0;
    std::string error;
};

// Chooses the rule by the promotion's deduction type. A cost of 0 with an empty error is possible,
// for instance when disstamp is not a number, so the caller must still refuse costs that are not
// above 0.
UseCost stampsForUse(const Promotion& p, const OperationContext& ctx, const std::optional<StaffQr>& qr) {
    const std::string& priceText = ctx.text("price");
    auto price = parseAmount(priceText);
    const std::string& type = p.deductionType;
    if (type == kFixedDeduction) {
        auto cost = parseAmount(p.disstamp);
        long long need = cost ? wholePart(*cost) : 0;
        auto sent = parsePositiveWhole(ctx.text("discount"));
        // The client's figure is compared, not used. A disstamp that does not parse makes need 0,
        // which no positive discount can match, so the use is refused.
        if (!sent || *sent != need) return {0, "discount does not match the promotion"};
        // A fixed cost does not depend on the price, so the price may be left empty, but a text
        // that is present must still be a number.
        if (!priceText.empty() && !price) return {0, "price is not a number"};
        return {need, {}};
    }
    if (!price) return {0, "price is not a number"};
    if (type == kPercentDeduction) {
        auto perHundred = parseAmount(p.disstamp);
        // disstamp is the number of stamps per 100 of the price: a price of 250 with disstamp 10
        // costs 25.
        return {perHundred ? wholePart(*price / 100 * *perHundred) : 0, {}};
    }
    if (type == kByAmountDeduction) {
        // The amounts are compared as text, so 100 and 100.00 count as different.
        if (qr && !qr->amount.empty() && qr->amount != priceText)
            return {0, "price differs from the staff QR amount"};
        auto sent = parsePositiveWhole(ctx.text("discount"));
        if (!sent) return {0, "stamps must be a whole number above 0"};
        // The amount a staff QR text carries is the number of stamps, whatever CashFix says.
        bool amountFromQr = qr && !qr->amount.empty();
        // Here the price itself is the number of stamps, unless CashFix is 1 and the QR brought no
        // amount. Then it is multiplied by cash: a price of 250 with cash 0.1 expects 25 stamps.
        double expected = *price;
        if (!amountFromQr && p.cashFix == 1) {
            auto cash = parseAmount(p.cash);
            expected = cash ? *price * *cash : 0;
        }
        if (*sent != wholePart(expected)) return {0, "stamps do not match the purchase amount"};
        return {*sent, {}};
    }
    if (type == kFullStepDeduction) {
        auto every = parseAmount(p.byShopEvery);
        auto perStep = parseAmount(p.disstamp);
        // Guards the division below against a step of 0 and a negative cost. A price of 300 with a
        // step of 100 and 2 stamps per step costs 6.
        if (!every || *every <= 0 || !perStep) return {0, "promotion has no purchase step"};
        return {wholePart(*price / *every * *perStep), {}};
    }
    return {0, "unknown deduction type"};
}

// Checks the request, has stampsForUse work out the cost, and books it through applyStampMove. The
// commit is reached after the move has been booked, and each refusal returns ahead of it.
json usesStamp(OperationContext& ctx) {
    const std::string& member = ctx.text("memberid");
    auto stamp = parsePositiveWhole(ctx.text("stamp"));
    auto promotionId = parsePositiveWhole(ctx.text("promusesid"));
    const std::string& personid = ctx.text("personid");
    if (personid.size() > 200 || ctx.text("price").size() > 20) return failRecord("field too long");

    // Opened before the lookups, so the promotion and the balance that are checked are still the
    // ones in force when the stamps are taken.
    WriteTransaction tx(ctx.pool, ctx.conn);
    if (!memberExists(ctx.conn, member)) return failRecord("unknown member");
    if (!stamp || !stampTypeExists(ctx.conn, *stamp)) return failRecord("unknown stamp type");
    auto promotion = promotionId ? findPromotion(ctx.conn, *promotionId) : std::nullopt;
    if (!promotion) return failRecord("unknown promotion");
    if (promotion->stampId != *stamp) return failRecord("promotion takes another stamp type");
    std::string now = nowText();
    // Times are compared as text, which needs nowText and the stored start and stop to share a
    // format that sorts by time. Both end points count as running.
    if (now < promotion->start || now > promotion->stop) return failRecord("promotion not running");

    // Only a fixed deduction with exchange 1 is confirmed by the member in the app; other uses
    // need the QR text of a known staff code. For in-app uses qr stays empty, which stampsForUse
    // and the document number below rely on.
    bool inApp = promotion->deductionType == kFixedDeduction && promotion->exchange == 1;
    std::optional<StaffQr> qr;
    if (inApp) {
        if (!isInAppConfirmation(personid, member)) return failRecord("wrong confirmation");
    } else {
        qr = parseStaffQr(personid);
        if (!qr || !knownStaffCode(ctx.conn, qr->staffCode)) return failRecord("unknown staff code");
    }

    UseCost cost = stampsForUse(*promotion, ctx, qr);
    if (!cost.error.empty()) return failRecord(cost.error);
    if (cost.stamps <= 0) return failRecord("stamps must be a whole number above 0");
    if (cost.stamps > stampBalance(ctx.conn, member, *stamp)) return failRecord("not enough stamps");

    StampMove move;
    move.memberId = member;
    move.stampId = *stamp;
    move.used = cost.stamps;
    move.docPrefix = "US";
    // If there is no QR, or its document is empty, docNo stays empty and the ledger makes a number
    // from US and the history row id.
    if (qr) move.docNo = qr->document;
    move.promotionName = promotion->name;
    auto price = parseAmount(ctx.text("price"));
    // A missing, unreadable or zero price leaves the default sumTotal of StampMove in the history.
    if (price && *price > 0) move.sumTotal = moneyText(*price, 4);
    auto doc = applyStampMove(ctx.conn, move);
    if (!doc) return failRecord("not enough stamps");
    tx.commit();
    return {{"status", "success"}, {"DocNo", *doc}, {"Used", cost.stamps}};
}

// Books a transfer as two moves, a use for the giver and a receipt for the receiver, under a
// single commit, so stamps cannot leave one member without reaching the other.
json stampTransfer(OperationContext& ctx) {
    const std::string& giver = ctx.text("memberid");
    const std::string& receiver = ctx.text("to_memberid");
    auto stamp = parsePositiveWhole(ctx.text("stampid"));
    auto amount = parsePositiveWhole(ctx.text("amount"));
    if (!amount) return failRecord("amount must be a whole number above 0");

    if (!stamp) return failRecord("unknown stamp type");

    // Everything that needs no database is ready before the write lock is taken: every
    // transfer waits for the one ahead of it, so the time under the lock is kept short.
    StampMove out;
    out.memberId = giver;
    out.stampId = *stamp;
    out.used = *amount;
    out.docPrefix = "TR";
    out.promotionName = "โอนแสตมป์ให้ " + receiver;
    StampMove in;
    in.memberId = receiver;
    in.stampId = *stamp;
    in.receive = *amount;
    in.promotionName = "รับโอนแสตมป์จาก " + giver;

    WriteTransaction tx(ctx.pool, ctx.conn);
    if (!membersExist(ctx.conn, giver, receiver)) return failRecord("unknown member");
    // membersExist accepts the same known member twice, so a transfer to oneself gets this answer
    // rather than "unknown member".
    if (giver == receiver) return failRecord("cannot transfer to oneself");
    if (!stampTypeExists(ctx.conn, *stamp)) return failRecord("unknown stamp type");
    auto doc = applyStampMove(ctx.conn, out);  // refuses a giver with too few stamps
    if (!doc) return failRecord("not enough stamps");
    // Both history rows share the giver's document number, which ties the two halves together. It
    // is known only after the first move, so the giver must be booked first.
    in.docNo = *doc;
    applyStampMove(ctx.conn, in);
    tx.commit();
    return {{"status", "success"}, {"DocNo", *doc}};
}

}  // namespace

// The handlers are local to this source file, so this table is how they are reached from outside.
// The keys are the operation names that requests must match.
void addStampOperations(OperationTable& table) {
    table["GetStampSum"] = getStampSum;
    table["GetStamp"] = getStamp;
    table["GetStampNet"] = getStampNet;
    table["CheckStampRemain"] = checkStampRemain;
    table["UsesStamp"] = usesStamp;
    table["StampTransfer"] = stampTransfer;
}

}  // namespace store
