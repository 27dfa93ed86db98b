// The stamp promotion lists.
#include "operation.h"
#include "promotion_record.h"
#include "stamp_ledger.h"

namespace store {

namespace {

json promotion_list(OperationContext& ctx, const std::string& where, const std::string& value) {
    std::string sql =
        std::string("SELECT ") + kPromotionColumns + " FROM promotions " + where + " ORDER BY stop, id";
    auto& st = ctx.conn.prepare(sql);
    st.bind(1, now_text());
    if (!value.empty()) st.bind(2, value);
    json list = json::array();
    while (st.step()) list.push_back(promotion_json(promotion_from_row(st), ctx.base_url));
    if (list.empty()) return fail_record("no promotions");
    return list;
}

// The promotions running now, which a member can pay for with stamps.
json list_promotion_uses(OperationContext& ctx) {
    if (!member_exists(ctx.conn, ctx.text("memberid"))) return fail_record("unknown member");
    return promotion_list(ctx, "WHERE start <= ?1 AND stop >= ?1", {});
}

// Every promotion, ended ones included.
json list_promotion(OperationContext& ctx) { return promotion_list(ctx, "WHERE ?1 = ?1", {}); }

// One promotion by its id, as a list of one.
json list_promotion_det(OperationContext& ctx) {
    auto id = parse_positive_whole(ctx.text("id"));
    if (!id) return fail_record("unknown promotion");
    return promotion_list(ctx, "WHERE ?1 = ?1 AND id = ?2", std::to_string(*id));
}

// The running promotions paid with one stamp type.
json list_promotion_det2(OperationContext& ctx) {
    auto stamp = parse_positive_whole(ctx.text("stampid"));
    if (!stamp) return fail_record("unknown stamp type");
    return promotion_list(ctx, "WHERE start <= ?1 AND stop >= ?1 AND stamp_id = ?2", std::to_string(*stamp));
}

}  // namespace

void add_promotion_operations(OperationTable& table) {
    table["list_promotion_uses"] = list_promotion_uses;
    table["list_promotion"] = list_promotion;
    table["list_promotion_det"] = list_promotion_det;
    table["list_promotion_det2"] = list_promotion_det2;
}

}  // namespace store
