// The three pages that list up to ten thousand rows (a group's coupons, the coupon history
// and the stamp history) with a reply long enough to be read on the loop's helper thread:
// the rows, a reply broken off after its first rows, a reply for a page already left and
// the app quitting while a reply is read.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "coupon_page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

json couponUses(int count) {
    json list = json::array();
    for (int i = count; i >= 1; --i) {
        char code[16];
        std::snprintf(code, sizeof code, "CH%07d", i);
        list.push_back({{"cpid", code},
                        {"coupon", "คูปองเครื่องดื่มฟรี 1 แก้ว"},
                        {"price", "50.00"},
                        {"ServicePoint", "SP000001"},
                        {"useddate", {{"date", "2026-12-23 10:00:00.000000"}}}});
    }
    return list;
}

json movements(int count) {
    json list = json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"StampID", "12"},
                        {"Receive", "5"},
                        {"Used", "0"},
                        {"Remain", "150"},
                        {"dates", {{"date", "2026-04-01 10:00:00.000000"}}},
                        {"PromotionName", "ส่วนลด 50 บาท"},
                        {"SumTotal", "250.0000"},
                        {"DocNo", "D" + std::to_string(i)}});
    return list;
}

struct ListPage {
    const char* page;
    const char* service;
    const char* list;
    std::function<json(int)> reply;
    const char* firstRow;
    std::optional<std::string> emptyNote;  // what the page says when no list comes
    std::function<void()> setUp;
};

const ListPage kPages[] = {
    {"coupon_sub", "List_Coupon", "couponList", couponList, "รหัสคูปอง : CP2010001", "คุณยังไม่มีคูปอง",
     [] { jvar.coupon_id = "201"; }},
    {"coupon_his", "HistoryCouponUsed", "historyList", couponUses, "รหัสคูปอง : CH0010000",
     "คุณยังไม่มีประวัติการใช้คูปอง", [] {}},
    {"stampbook_detail", "GetStamp", "historyList", movements, "เลขที่บิล : D0", std::nullopt,
     [] { myapp.StampID = "12"; }},
};

class LongLists : public CouponPageTest {
protected:
    bool answerText(const std::string& service, const std::string& body) {
        const auto* r = fx.http.findService(service, true);
        if (!r || !fx.http.answer(r->id, body)) return false;
        fx.advance(1);  // waits for the helper thread, as if its reading took no time
        return true;
    }
};

TEST_F(LongLists, TenThousandRowsShowWithOnlyTheRowsInViewBuilt) {
    for (const ListPage& p : kPages) {
        SCOPED_TRACE(p.page);
        p.setUp();
        go(p.page);
        ASSERT_TRUE(answer(p.service, p.reply(10000)));
        auto* list = table(p.list);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->numRows(), 10000);
        EXPECT_LE(list->builtRows().size(), 12u);
        EXPECT_TRUE(fx.showsText(p.firstRow));
        EXPECT_FALSE(fx.alert());
    }
}

// The first rows may be on the screen when the reply turns out broken: the page ends as it
// does for any undecodable reply, with the call layer's alert and no rows.
TEST_F(LongLists, AReplyBrokenOffAfterItsFirstRowsShowsNoRowsAndTheAlert) {
    for (const ListPage& p : kPages) {
        SCOPED_TRACE(p.page);
        p.setUp();
        go(p.page);
        const std::string whole = p.reply(10000).dump();
        ASSERT_TRUE(answerText(p.service, whole.substr(0, whole.size() / 2)));
        EXPECT_FALSE(table(p.list));
        EXPECT_FALSE(fx.showsText(p.firstRow));
        EXPECT_EQ(alertTitle(), "รับข้อมูลผิดพลาด");
        if (p.emptyNote) {
            EXPECT_TRUE(fx.showsText(*p.emptyNote));
        }
        fx.pressAlert("ok");
    }
}

TEST_F(LongLists, AReplyForAPageAlreadyLeftTouchesNothing) {
    for (const ListPage& p : kPages) {
        SCOPED_TRACE(p.page);
        p.setUp();
        go(p.page);
        go("A_Coupon");
        ASSERT_TRUE(answer(p.service, p.reply(10000)));
        EXPECT_EQ(page(), "A_Coupon");
        EXPECT_FALSE(table(p.list));
        EXPECT_FALSE(fx.showsText(p.firstRow));
    }
}

// The app ends while the helper thread still reads a long reply for the page on screen:
// nothing of it runs after (the sanitizer build would see a page or call layer used once
// gone, or what the reading held left behind).
TEST_F(LongLists, QuittingWhileALongReplyIsReadLeavesNothingBehind) {
    const ListPage& p = kPages[2];
    p.setUp();
    go(p.page);
    const auto* r = fx.http.findService(p.service, true);
    ASSERT_TRUE(r);
    ASSERT_TRUE(fx.http.answerJson(r->id, p.reply(10000)));
}

}  // namespace
}  // namespace velora::testing
