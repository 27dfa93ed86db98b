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
long long whole_part(double value) {
    constexpr double kBeyondAnyBalance = 1e15;
    if (!(value < kBeyondAnyBalance)) return static_cast<long long>(kBeyondAnyBalance);
    return static_cast<long long>(std::floor(value + 1e-9));
}

json get_stamp_sum(OperationContext& ctx) {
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
    if (list.empty()) return fail_record("no stamps");
    return list;
}

json get_stamp(OperationContext& ctx) {
    auto stamp = parse_positive_whole(ctx.text("stampid"));
    if (!stamp) return fail_record("unknown stamp type");
    auto& st = ctx.conn.prepare(
        "SELECT doc_no, promotion_name, at, receive, used, remain, sum_total, stamp_id FROM stamp_moves "
        "WHERE member_id = ?1 AND stamp_id = ?2 ORDER BY id DESC LIMIT 200");
    st.bind(1, ctx.text("memberid")).bind(2, static_cast<std::int64_t>(*stamp));
    json list = json::array();
    while (st.step())
        list.push_back({{"DocNo", st.text(0)},
                        {"PromotionName", st.text(1)},
                        {"dates", date_record(st.text(2))},
                        {"Receive", std::to_string(st.integer(3))},
                        {"Used", std::to_string(st.integer(4))},
                        {"Remain", std::to_string(st.integer(5))},
                        {"SumTotal", st.text(6)},
                        {"StampID", std::to_string(st.integer(7))}});
    if (list.empty()) return fail_record("no stamp history");
    return list;
}

// Totals received and used per stamp type.
json get_stamp_net(OperationContext& ctx) {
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
    if (list.empty()) return fail_record("no stamps");
    return list;
}

// Whether the member holds at least `amount` stamps of the type (the balance either way).
json check_stamp_remain(OperationContext& ctx) {
    auto stamp = parse_positive_whole(ctx.text("stampid"));
    if (!member_exists(ctx.conn, ctx.text("memberid"))) return fail_record("unknown member");
    if (!stamp || !stamp_type_exists(ctx.conn, *stamp)) return fail_record("unknown stamp type");
    long long remain = stamp_balance(ctx.conn, ctx.text("memberid"), *stamp);
    json reply = {{"status", "success"}, {"StampID", std::to_string(*stamp)}, {"Remain", remain}};
    if (ctx.has("amount")) {
        auto amount = parse_positive_whole(ctx.text("amount"));
        if (!amount) return fail_record("amount must be a whole number above 0");
        if (*amount > remain) reply["status"] = "fail";
    }
    return reply;
}

bool known_staff_code(Connection& conn, const std::string& code) {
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

UseCost stamps_for_use(const Promotion& p, const OperationContext& ctx, const std::optional<StaffQr>& qr) {
    const std::string& price_text = ctx.text("price");
    auto price = parse_amount(price_text);
    const std::string& type = p.deduction_type;
    if (type == kFixedDeduction) {
        auto cost = parse_amount(p.disstamp);
        long long need = cost ? whole_part(*cost) : 0;
        auto sent = parse_positive_whole(ctx.text("discount"));
        if (!sent || *sent != need) return {0, "discount does not match the promotion"};
        if (!price_text.empty() && !price) return {0, "price is not a number"};
        return {need, {}};
    }
    if (!price) return {0, "price is not a number"};
    if (type == kPercentDeduction) {
        auto per_hundred = parse_amount(p.disstamp);
        return {per_hundred ? whole_part(*price / 100 * *per_hundred) : 0, {}};
    }
    if (type == kByAmountDeduction) {
        if (qr && !qr->amount.empty() && qr->amount != price_text)
            return {0, "price differs from the staff QR amount"};
        auto sent = parse_positive_whole(ctx.text("discount"));
        if (!sent) return {0, "stamps must be a whole number above 0"};
        // The amount a staff QR text carries is the number of stamps, whatever CashFix says.
        bool amount_from_qr = qr && !qr->amount.empty();
        double expected = *price;
        if (!amount_from_qr && p.cash_fix == 1) {
            auto cash = parse_amount(p.cash);
            expected = cash ? *price * *cash : 0;
        }
        if (*sent != whole_part(expected)) return {0, "stamps do not match the purchase amount"};
        return {*sent, {}};
    }
    if (type == kFullStepDeduction) {
        auto every = parse_amount(p.by_shop_every);
        auto per_step = parse_amount(p.disstamp);
        if (!every || *every <= 0 || !per_step) return {0, "promotion has no purchase step"};
        return {whole_part(*price / *every * *per_step), {}};
    }
    return {0, "unknown deduction type"};
}

json uses_stamp(OperationContext& ctx) {
    const std::string& member = ctx.text("memberid");
    auto stamp = parse_positive_whole(ctx.text("stamp"));
    auto promotion_id = parse_positive_whole(ctx.text("promusesid"));
    const std::string& personid = ctx.text("personid");
    if (personid.size() > 200 || ctx.text("price").size() > 20) return fail_record("field too long");

    WriteTransaction tx(ctx.pool, ctx.conn);
    if (!member_exists(ctx.conn, member)) return fail_record("unknown member");
    if (!stamp || !stamp_type_exists(ctx.conn, *stamp)) return fail_record("unknown stamp type");
    auto promotion = promotion_id ? find_promotion(ctx.conn, *promotion_id) : std::nullopt;
    if (!promotion) return fail_record("unknown promotion");
    if (promotion->stamp_id != *stamp) return fail_record("promotion takes another stamp type");
    std::string now = now_text();
    if (now < promotion->start || now > promotion->stop) return fail_record("promotion not running");

    bool in_app = promotion->deduction_type == kFixedDeduction && promotion->exchange == 1;
    std::optional<StaffQr> qr;
    if (in_app) {
        if (!is_in_app_confirmation(personid, member)) return fail_record("wrong confirmation");
    } else {
        qr = parse_staff_qr(personid);
        if (!qr || !known_staff_code(ctx.conn, qr->staff_code)) return fail_record("unknown staff code");
    }

    UseCost cost = stamps_for_use(*promotion, ctx, qr);
    if (!cost.error.empty()) return fail_record(cost.error);
    if (cost.stamps <= 0) return fail_record("stamps must be a whole number above 0");
    if (cost.stamps > stamp_balance(ctx.conn, member, *stamp)) return fail_record("not enough stamps");

    StampMove move;
    move.member_id = member;
    move.stamp_id = *stamp;
    move.used = cost.stamps;
    move.doc_prefix = "US";
    if (qr) move.doc_no = qr->document;
    move.promotion_name = promotion->name;
    auto price = parse_amount(ctx.text("price"));
    if (price && *price > 0) move.sum_total = money_text(*price, 4);
    auto doc = apply_stamp_move(ctx.conn, move);
    if (!doc) return fail_record("not enough stamps");
    tx.commit();
    return {{"status", "success"}, {"DocNo", *doc}, {"Used", cost.stamps}};
}

json stamp_transfer(OperationContext& ctx) {
    const std::string& giver = ctx.text("memberid");
    const std::string& receiver = ctx.text("to_memberid");
    auto stamp = parse_positive_whole(ctx.text("stampid"));
    auto amount = parse_positive_whole(ctx.text("amount"));
    if (!amount) return fail_record("amount must be a whole number above 0");

    if (!stamp) return fail_record("unknown stamp type");

    // Everything that needs no database is ready before the write lock is taken: every
    // transfer waits for the one ahead of it, so the time under the lock is kept short.
    StampMove out;
    out.member_id = giver;
    out.stamp_id = *stamp;
    out.used = *amount;
    out.doc_prefix = "TR";
    out.promotion_name = "โอนแสตมป์ให้ " + receiver;
    StampMove in;
    in.member_id = receiver;
    in.stamp_id = *stamp;
    in.receive = *amount;
    in.promotion_name = "รับโอนแสตมป์จาก " + giver;

    WriteTransaction tx(ctx.pool, ctx.conn);
    if (!members_exist(ctx.conn, giver, receiver)) return fail_record("unknown member");
    if (giver == receiver) return fail_record("cannot transfer to oneself");
    if (!stamp_type_exists(ctx.conn, *stamp)) return fail_record("unknown stamp type");
    auto doc = apply_stamp_move(ctx.conn, out);  // refuses a giver with too few stamps
    if (!doc) return fail_record("not enough stamps");
    in.doc_no = *doc;
    apply_stamp_move(ctx.conn, in);
    tx.commit();
    return {{"status", "success"}, {"DocNo", *doc}};
}

}  // namespace

void add_stamp_operations(OperationTable& table) {
    table["GetStampSum"] = get_stamp_sum;
    table["GetStamp"] = get_stamp;
    table["GetStampNet"] = get_stamp_net;
    table["CheckStampRemain"] = check_stamp_remain;
    table["UsesStamp"] = uses_stamp;
    table["StampTransfer"] = stamp_transfer;
}

}  // namespace store
