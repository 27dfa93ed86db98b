#include "promotion_record.h"

#include "operation.h"

namespace store {

Promotion promotion_from_row(const Statement& st) {
    Promotion p;
    p.id = st.integer(0);
    p.name = st.text(1);
    p.detail = st.text(2);
    p.start = st.text(3);
    p.stop = st.text(4);
    p.discount = st.text(5);
    p.disstamp = st.text(6);
    p.stamp_id = st.integer(7);
    p.exchange = st.integer(8);
    p.deduction_type = st.text(9);
    p.by_shop_every = st.text(10);
    p.cash = st.text(11);
    p.cash_fix = st.integer(12);
    return p;
}

std::optional<Promotion> find_promotion(Connection& conn, long long id) {
    auto& st = conn.prepare(std::string("SELECT ") + kPromotionColumns + " FROM promotions WHERE id = ?1");
    st.bind(1, static_cast<std::int64_t>(id));
    if (!st.step()) return std::nullopt;
    Promotion p = promotion_from_row(st);
    st.reset();
    return p;
}

nlohmann::json promotion_json(const Promotion& p, const std::string& base_url) {
    return {{"id", std::to_string(p.id)},
            {"name", p.name},
            {"detail", p.detail},
            {"start", date_record(p.start)},
            {"stop", date_record(p.stop)},
            {"discount", p.discount},
            {"disstamp", p.disstamp},
            {"StampID", std::to_string(p.stamp_id)},
            {"Exchange", p.exchange},
            {"DiscountStampType", p.deduction_type},
            {"DiscountByShopEvery", p.by_shop_every},
            {"Cash", p.cash},
            {"CashFix", p.cash_fix},
            {"url", base_url + "/velora/app/promotion/" + std::to_string(p.id) + ".png"}};
}

}  // namespace store
