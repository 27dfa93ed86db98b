// Coupon pages with names, prices, codes and dates as long as a server may send them: every
// text keeps to the screen's width and to its own place, cut with "…" where it must.
#include <gtest/gtest.h>

#include "coupon_page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

const std::string kLong =
    "ส่วนลดพิเศษสำหรับสมาชิกเวโลราเมื่อซื้อสินค้าครบห้าร้อยบาทรับส่วนลดเพิ่มอีกหนึ่งร้อยบาท"
    "ทุกสาขาทั่วประเทศตลอดทั้งปีจนถึงสิ้นเดือนธันวาคม";
// Nine characters and sixty digits make 69 in a row without a space, so wrapping at words cannot
// shorten the line.
const std::string kLongCode = "SP000001-" + std::string(60, '9');
const std::string kLongDate = "2027-12-31 23:59:59.000000 Asia/Bangkok (ICT)";

// Each number is 38 characters long: "CP20100", the digit i and thirty sevens. The digit keeps the
// three rows apart even though their other texts are equal.
json longCoupons() {
    json list = json::array();
    for (int i = 1; i <= 3; ++i)
        list.push_back({{"cpmemid", "CP20100" + std::to_string(i) + std::string(30, '7')},
                        {"cpname", kLong},
                        {"price", kLong},
                        {"status", kLong},
                        {"cpexpire", {{"date", kLongDate}}}});
    return list;
}

class CouponLayout : public CouponPageTest {
protected:
    // The page's texts (the navigation bar's title is not the page's).
    void expectTextsInTheirPlaces(const std::string& what) {
        // Each text is kept with the bounds the walk reported for it. The overlap check compares
        // those bounds, while the width check asks the node for its contentBounds.
        std::vector<std::pair<const eng::Text*, eng::Rect>> shown;
        fx.stage.forEachVisible([&](const eng::VisibleNode& v) {
            if (v.node->kind() != eng::NodeKind::Text || v.bounds.empty()) return;
            if (v.bounds.y < arranger->topOffset()) return;
            shown.emplace_back(static_cast<const eng::Text*>(v.node), v.bounds);
        });
        // With few or no texts the loops below would pass without checking anything, so a page
        // that failed to build is caught here. A failed ASSERT leaves only this helper; the
        // calling test goes on with its next page.
        ASSERT_GT(shown.size(), 3u) << what;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // The half unit on either side allows for rounding: a right edge at conW + 0.4 passes,
            // one at conW + 0.6 fails.
            const eng::Rect box = shown[i].first->contentBounds();
            EXPECT_GE(box.left(), -0.5) << what << ": " << shown[i].first->text();
            EXPECT_LE(box.right(), conW + 0.5) << what << ": " << shown[i].first->text();
            // Starting at i + 1 compares each pair once and never a text with itself; four texts
            // give six comparisons.
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                    << what << ": \"" << shown[i].first->text() << "\" runs into \"" << shown[j].first->text()
                    << "\"";
        }
    }
};

TEST_F(CouponLayout, LongTextsStayInTheirRowsAndOnTheScreen) {
    struct Case {
        const char* page;
        const char* service;
        json reply;
    };
    // The amount comes once as a long text and once as a number, so both JSON types go through the
    // same layout.
    const json groups =
        json::array({{{"id", "201"}, {"cpname", kLong}, {"price", kLong}, {"amount", kLong}},
                     {{"id", "202"}, {"cpname", kLong}, {"price", kLong}, {"amount", 123456789}}});
    const json history = json::array({{{"cpid", "CP2010001" + std::string(30, '7')},
                                       {"ServicePoint", kLongCode},
                                       {"coupon", kLong},
                                       {"price", kLong},
                                       {"useddate", {{"date", kLongDate}}}}});
    const Case cases[] = {
        {"coupon", "List_Coupon_Sum", groups},
        {"coupon_multi_transfer", "List_Coupon_Sum", groups},
        {"coupon_sub", "List_Coupon", longCoupons()},
        {"coupon_trans_sub", "List_Coupon", longCoupons()},
        {"coupon_multi_sub", "List_Coupon", longCoupons()},
        {"coupon_his", "HistoryCouponUsed", history},
    };
    for (const auto& c : cases) {
        // The use, transfer and multi pages keep their group in different fields. Setting all
        // three in each round gives every page in the table its group, whatever the page before it
        // left behind.
        jvar.coupon_id = jvar.coupon_trans_id = jvar.coupon_multi_id = "201";
        go(c.page);
        ASSERT_TRUE(answer(c.service, c.reply)) << c.page;
        expectTextsInTheirPlaces(c.page);
    }
}

TEST_F(CouponLayout, LongDetailsOnTheConfirmationsStayApart) {
    // The confirmations take their details from jvar and not from a reply, so the long values are
    // put there directly and no list or scan is needed first.
    jvar.get_qr = kLongCode;
    jvar.coupon_id = "CP2010001" + std::string(40, '7');
    jvar.cpname = jvar.cpprice = jvar.cpstatus = kLong;
    jvar.cpexp = kLongDate;
    jvar.total_coupon = 123;
    for (const char* page : {"coupon_send", "coupon_trans_send", "coupon_multi_use", "coupon_add"}) {
        go(page);
        expectTextsInTheirPlaces(page);
        EXPECT_TRUE(fx.tap("ตกลง")) << page;  // still there to be pressed
        go("A_Coupon");
    }
}

}  // namespace
}  // namespace velora::testing
