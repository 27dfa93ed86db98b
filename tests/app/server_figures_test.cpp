// Balances from the server on the stamp pages: an ordinary one (up to 15 digits) is shown
// and counted exactly, one that cannot be a balance is shown as " - " and lets nothing
// through.
#include <gtest/gtest.h>

#include "engine/widget.h"
#include "lib/lib_language.h"
#include "page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

// Feeds one table of balance values through the stamp pages and checks what each page shows and
// whether it lets the member go on. A row holds the value as JSON text, which balanceList parses
// into the reply for GetStampSum; textOf then reads the page's nodes back. The placeholder " - "
// in the expected text also marks a broken balance, and the tests derive from it whether controls
// or a QR may appear. Remainders are worked for the cost of 10 that openPromotion sets, so 150
// leaves 140.
struct Case {
    const char* remain;     // JSON text of the balance record's Remain
    const char* shown;      // on every page that shows it
    const char* remainder;  // what is left after a use of 10
};
const Case kCases[] = {
    {"150", "150", "140"},
    {R"("150")", "150", "140"},
    {"123456789012345", "123456789012345", "123456789012335"},  // 15 digits, every one shown
    {R"("123456789012345")", "123456789012345", "123456789012335"},
    {"999999999999999", "999999999999999", "999999999999989"},
    {"-9223372036854775808", " - ", " - "},
    {"-5", " - ", " - "},
    {"9223372036854775808", " - ", " - "},   // 2^63
    {"18446744073709551616", " - ", " - "},  // 2^64
    {"1.7e308", " - ", " - "},
    {R"("12abc")", " - ", " - "},
    {"-0.5", " - ", " - "},
};

json balanceList(const char* remain) {
    return json::array(
        {{{"id", 12}, {"StampID", "12"}, {"StampName", "แสตมป์เวโลรา"}, {"Remain", json::parse(remain)}}});
}

class ServerFigures : public PageTest {
protected:
    // A missing node, or one of another kind, gives "(none)". That equals no expected text in the
    // table, so the comparison fails with a readable value.
    std::string textOf(const std::string& name) const {
        auto* node = named(name);
        return node && node->kind() == eng::NodeKind::Text ? static_cast<eng::Text*>(node)->text() : "(none)";
    }
    // The promotion's fields are filled in before the page opens. Type and exchange select the
    // flow, while the cost stays at 10 stamps for the three uses.
    void openPromotion(const std::string& type, const std::string& exchange) {
        jvar.promotion_id = "102";
        jvar.promotion_name = "โปรโมชั่นทดสอบ";
        jvar.promotion_StampID = "12";
        jvar.promotion_disstamp = "10";
        jvar.promotion_discount = "100";
        jvar.promotion_DiscountStampType = type;
        jvar.promotion_Exchange = exchange;
        jvar.promotion_Cash = ".00";
        jvar.promotion_CashFix = "0";
        go("stampchange_by");
    }
};

TEST_F(ServerFigures, BalanceListsShowTheFigureOrAPlaceholder) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.remain);
        go("stampbook");
        ASSERT_TRUE(fx.reply("GetStampSum", balanceList(c.remain)));
        EXPECT_EQ(textOf("remain"), c.shown);
    }
}

TEST_F(ServerFigures, StampUseCountsOnlyARealBalance) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.remain);
        const bool ordinary = std::string(c.shown) != " - ";

        openPromotion("หักแสตมป์คงที่", "1");  // in the app, confirmation number
        ASSERT_TRUE(fx.reply("GetStampSum", balanceList(c.remain)));
        EXPECT_EQ(textOf("balance"), c.shown);
        EXPECT_EQ(textOf("remainder"), c.remainder);
        EXPECT_EQ(fx.field("กรอกหมายเลขยืนยัน") != nullptr, ordinary);

        openPromotion("หักแสตมป์คงที่", "0");  // at the counter
        ASSERT_TRUE(fx.reply("GetStampSum", balanceList(c.remain)));
        EXPECT_EQ(textOf("balance"), c.shown);
        EXPECT_EQ(fx.showsText("Scan QR-CODE"), ordinary);

        openPromotion("แปรผันตามจำนวนเท่าของยอดซื้อ", "0");
        ASSERT_TRUE(fx.reply("GetStampSum", balanceList(c.remain)));
        EXPECT_EQ(textOf("balance"), c.shown);
        EXPECT_EQ(fx.showsText("Scan QR-CODE"), ordinary);
    }
}

TEST_F(ServerFigures, StampDeductionQrRefusesAnAmountAgainstABrokenBalance) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.remain);
        // A fresh record per case: an ordinary balance leaves create_qr_now at "true", which would
        // otherwise still be set when a later row expects it unset.
        jvar = Jvar{};
        go("create_qr_cut_stamp");
        ASSERT_TRUE(fx.reply("GetStampSum", balanceList(c.remain)));
        ASSERT_TRUE(fx.tap("แสตมป์เวโลรา"));
        ASSERT_TRUE(scanner.answer("6100003"));
        fx.advance(1);
        EXPECT_TRUE(fx.showsText(std::string("จำนวนที่ใช้ได้ : ") + c.shown));
        // The ordinary balances in the table cover an amount of 1, so the alert about a wrong
        // amount can come from the balance alone.
        fx.field("จำนวนแสตมป์")->setText("1");
        fx.field("ใส่หมายเลขยืนยัน")->setText("7");
        ASSERT_TRUE(fx.tap("ตกลง"));
        if (std::string(c.shown) == " - ") {
            EXPECT_EQ(alertTitle(), "จำนวนไม่ถูกต้อง");
            EXPECT_FALSE(jvar.create_qr_now);
            fx.pressAlert(dict("ok"));
        } else {
            EXPECT_EQ(jvar.create_qr_now, "true");
        }
    }
}

}  // namespace
}  // namespace velora::testing
