/*
 * Turns rows of the promotions table into Promotion values, and those into the JSON records of the
 * promotion lists. promotionFromRow() reads columns by position, so a query that feeds it must
 * select kPromotionColumns, and a change in that list must be matched here.
 */
#include "promotion_record.h"

#include "operation.h"

namespace store {

Promotion promotionFromRow(const Statement& st) {
    Promotion p;
    p.id = st.integer(0);
    p.name = st.text(1);
    p.detail = st.text(2);
    p.start = st.text(3);
    p.stop = st.text(4);
    p.discount = st.text(5);
    p.disstamp = st.text(6);
    p.stampId = st.integer(7);
    p.exchange = st.integer(8);
    p.deductionType = st.text(9);
    p.byShopEvery = st.text(10);
    p.cash = st.text(11);
    p.cashFix = st.integer(12);
    return p;
}

std::optional<Promotion> findPromotion(Connection& conn, long long id) {
    auto& st = conn.prepare(std::string("SELECT ") + kPromotionColumns + " FROM promotions WHERE id = ?1");
    st.bind(1, static_cast<std::int64_t>(id));
    if (!st.step()) return std::nullopt;
    Promotion p = promotionFromRow(st);
    // The id is the primary key, so one step is enough; the row is copied into p before the
    // statement is reset.
    st.reset();
    return p;
}

nlohmann::json promotionJson(const Promotion& p, const std::string& baseUrl) {
    // Ids go out as strings, while Exchange and CashFix stay numbers. The url ends in the path
    // under which PictureLibrary::build() files the drawing, so the two must change together.
    return {{"id", std::to_string(p.id)},
            {"name", p.name},
            {"detail", p.detail},
            {"start", dateRecord(p.start)},
            {"stop", dateRecord(p.stop)},
            {"discount", p.discount},
            {"disstamp", p.disstamp},
            {"StampID", std::to_string(p.stampId)},
            {"Exchange", p.exchange},
            {"DiscountStampType", p.deductionType},
            {"DiscountByShopEvery", p.byShopEvery},
            {"Cash", p.cash},
            {"CashFix", p.cashFix},
            {"url", baseUrl + "/velora/app/promotion/" + std::to_string(p.id) + ".png"}};
}

}  // namespace store
