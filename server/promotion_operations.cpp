// The stamp promotion lists.
#include "operation.h"
#include "promotion_record.h"
#include "stamp_ledger.h"

namespace store {

namespace {

json promotionList(OperationContext& ctx, const std::string& where, const std::string& value) {
    std::string sql =
        std::string("SELECT ") + kPromotionColumns + " FROM promotions " + where + " ORDER BY stop, id";
    auto& st = ctx.conn.prepare(sql);
    st.bind(1, nowText());
    if (!value.empty()) st.bind(2, value);
    json list = json::array();
    while (st.step()) list.push_back(promotionJson(promotionFromRow(st), ctx.baseUrl));
    if (list.empty()) return failRecord("no promotions");
    return list;
}

// The promotions running now, which a member can pay for with stamps.
json listPromotionUses(OperationContext& ctx) {
    if (!memberExists(ctx.conn, ctx.text("memberid"))) return failRecord("unknown member");
    return promotionList(ctx, "WHERE start <= ?1 AND stop >= ?1", {});
}

// Every promotion, ended ones included.
json listPromotion(OperationContext& ctx) { return promotionList(ctx, "WHERE ?1 = ?1", {}); }

// One promotion by its id, as a list of one.
json listPromotionDet(OperationContext& ctx) {
    auto id = parsePositiveWhole(ctx.text("id"));
    if (!id) return failRecord("unknown promotion");
    return promotionList(ctx, "WHERE ?1 = ?1 AND id = ?2", std::to_string(*id));
}

// The running promotions paid with one stamp type.
json listPromotionDet2(OperationContext& ctx) {
    auto stamp = parsePositiveWhole(ctx.text("stampid"));
    if (!stamp) return failRecord("unknown stamp type");
    return promotionList(ctx, "WHERE start <= ?1 AND stop >= ?1 AND stamp_id = ?2", std::to_string(*stamp));
}

}  // namespace

void addPromotionOperations(OperationTable& table) {
    table["list_promotion_uses"] = listPromotionUses;
    table["list_promotion"] = listPromotion;
    table["list_promotion_det"] = listPromotionDet;
    table["list_promotion_det2"] = listPromotionDet2;
}

}  // namespace store
