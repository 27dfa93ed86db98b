// The stamp pages' computations: numbers as shown and sent, the staff QR text, days left,
// history rows, the deduction-type dispatch, the live results of the use flows and the
// stamp-deduction QR's rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "class/pages/stamp_rules.h"
#include "lib/confirmation_number.h"

namespace velora::stamps {
namespace {

using nlohmann::json;

// Checks the stamp pages' rules as plain functions, from text and JSON in to shown text, flags and
// flows out, with no page opened. findBalance turns a server record into a balance, and
// fixedDeduction and the byAmount functions take a cost from it; the QR checks then decide whether
// an amount may go into a code. Two outcomes must stay apart: " - " is shown for a value that is
// no usable figure, while an empty optional means there is no result at all. The day counts depend
// on the time zone, which the DaysLeft fixture sets and puts back.
TEST(StampNumbers, ShowsDecimalsWithoutTrailingZerosOrExponent) {
    struct Case {
        double value;
        std::string shown;
    };
    // Fractions are held to 15 significant digits and lose their trailing zeros, while whole
    // numbers such as 2^53 - 1 keep their 16th digit. Negative zero loses its sign. 1e300 is
    // written as a 1 and 300 zeros, not as the longer exact expansion of the stored double.
    const Case cases[] = {
        {12.75, "12.75"},
        {5, "5"},
        {0, "0"},
        {-0.0, "0"},
        {-20, "-20"},
        {40, "40"},
        {0.1 + 0.2, "0.3"},  // 15 significant digits: the last-digit error lies beyond them
        {1.0 / 3, "0.333333333333333"},
        {2.5e-7, "0.00000025"},
        {1e16, "10000000000000000"},
        {123456789012346.0, "123456789012346"},  // a whole number shows every digit
        {-123456789012345.0, "-123456789012345"},
        {9007199254740991.0, "9007199254740991"},  // 2^53 - 1
        {123456789012.5, "123456789012.5"},
        {1e300, "1" + std::string(300, '0')},
    };
    for (const auto& c : cases) EXPECT_EQ(showNumber(c.value), c.shown) << c.value;
}

TEST(StampNumbers, ReadsOnlyPlainDecimals) {
    EXPECT_EQ(readNumber(".00"), 0.0);
    EXPECT_EQ(readNumber("2.00"), 2.0);
    EXPECT_EQ(readNumber(" 05 "), 5.0);
    EXPECT_EQ(readNumber("-20"), -20.0);
    EXPECT_EQ(readNumber("5."), 5.0);
    // The C library's strtod would accept "1e3", "0x10", "inf" and "nan", and would read the 12 of
    // "12abc", so a plain call to it is not enough here. A lone point or sign has no digit and is
    // refused too, though ".00" and "5." pass.
    for (const char* bad : {"", " ", ".", "-", "1e3", "0x10", "12abc", "1.2.3", "inf", "nan", "๕"})
        EXPECT_FALSE(readNumber(bad)) << bad;
    EXPECT_FALSE(readNumber(OptText{}));
}

// The result is rounded down, not towards zero, so -0.5 gives -1. A value a hair below a whole
// number is lifted to it first, but that allowance must stay small: 2.9999 is still 2, and
// 99999999999999.7 must not become the next whole number although it is large.
TEST(StampNumbers, WholePartSurvivesTheLastDigitOfDivisions) {
    EXPECT_EQ(wholePart(29.0 / 100 * 100), 29);  // 28.999999999999996
    EXPECT_EQ(wholePart(5.1), 5);
    EXPECT_EQ(wholePart(-0.5), -1);
    EXPECT_EQ(wholePart(2.9999), 2);
    EXPECT_EQ(wholePart(123456789012.5), 123456789012);  // a real half is not an error
    EXPECT_EQ(wholePart(99999999999999.7), 99999999999999);
}

// Empty pieces count, which checkQR relies on to see three pieces in "ST000001//DOC-1". An empty
// text is one empty piece, whereas an empty separator gives no list at all.
TEST(StaffQrText, ExplodeKeepsEmptyPiecesAndRefusesAnEmptySeparator) {
    EXPECT_EQ(explode("/", "a//b/"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(explode("/", ""), (std::vector<std::string>{""}));
    EXPECT_EQ(explode("::", "a::b:c"), (std::vector<std::string>{"a", "b:c"}));
    EXPECT_EQ(explode(".", "1.2"), (std::vector<std::string>{"1", "2"}));  // not a pattern
    EXPECT_FALSE(explode("", "abc"));
}

TEST(StaffQrText, CheckQrForms) {
    struct Case {
        const char* text;
        StaffQr::Form form;
        const char* code;
        std::optional<std::string> amount;
        const char* document;
    };
    using F = StaffQr::Form;
    // Two shapes are valid: one piece of 8 bytes, or three pieces whose first is 8 bytes long. An
    // empty middle piece leaves the amount unset instead of making the text invalid, and an empty
    // last piece gives an empty document. An invalid text leaves the staff code empty, even where
    // its first piece had the right length.
    const Case cases[] = {
        {"ST000001", F::Code, "ST000001", std::nullopt, ""},
        {"ST00001", F::Invalid, "", std::nullopt, ""},       // 7 characters
        {"ST000001/120", F::Invalid, "", std::nullopt, ""},  // two pieces
        {"ST000001//DOC-1", F::CodeAmountDocument, "ST000001", std::nullopt, "DOC-1"},
        {"ST000001/120/DOC-9", F::CodeAmountDocument, "ST000001", "120", "DOC-9"},
        {"ST000001//", F::CodeAmountDocument, "ST000001", std::nullopt, ""},
        {"ST0001/120/D", F::Invalid, "", std::nullopt, ""},  // first piece not 8
        {"ST000001/1/2/3", F::Invalid, "", std::nullopt, ""},
        {"", F::Invalid, "", std::nullopt, ""},
        {"สมชาย", F::Invalid, "", std::nullopt, ""},  // 15 bytes, counted in bytes
    };
    for (const auto& c : cases) {
        StaffQr qr = checkQR(c.text);
        EXPECT_EQ(qr.form, c.form) << c.text;
        EXPECT_EQ(qr.staffCode, c.code) << c.text;
        EXPECT_EQ(qr.amount, c.amount) << c.text;
        EXPECT_EQ(qr.document, c.document) << c.text;
    }
    EXPECT_EQ(checkQR("ST000001/120/D").pieces.size(), 3u);
    // Two Thai letters (3 bytes each) and two Latin ones: 4 characters but 8 bytes.
    EXPECT_TRUE(checkQR("\xE0\xB8\x81\xE0\xB8\x82\x41\x42").valid());
}

class DaysLeft : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // The old value is copied into a string because the pointer from getenv may no longer hold
        // it once setenv has run.
        if (tz) savedTz_ = tz;
        ::setenv("TZ", "UTC-7", 1);  // seven hours east of UTC, no summer time
        ::tzset();
    }
    // TZ belongs to the whole process, so later tests would inherit it. A variable that was not
    // set before is removed, since an empty TZ is not the same as none, and tzset makes the C
    // library take up the change.
    void TearDown() override {
        if (savedTz_)
            ::setenv("TZ", savedTz_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    std::optional<std::string> savedTz_;
};

TEST_F(DaysLeft, ReadsTheStopMomentInLocalTime) {
    // 12:00 local is 05:00 UTC.
    EXPECT_EQ(readLocalMoment("2026-05-01 12:00:00"), std::time_t{1777611600});
    // Fractional seconds are accepted and dropped: both texts name the same second.
    EXPECT_EQ(readLocalMoment("2026-05-01 12:00:00.000000"), std::time_t{1777611600});
}

TEST_F(DaysLeft, CountsWholeDaysRoundedDown) {
    // The present moment is passed in, not read from the clock, so the day counts below stay the
    // same whenever the test runs.
    const std::time_t now = *readLocalMoment("2026-05-01 12:00:00");
    struct Case {
        const char* stop;
        std::optional<long long> days;
    };
    // The seconds between the two moments are divided by a day and rounded down. One second past
    // the stop is therefore -1 and not 0, which keeps an ended promotion apart from one that ends
    // later today. Dates that do not exist, such as 30 February, must be refused; mktime by itself
    // would quietly move them into March.
    const Case cases[] = {
        {"2026-05-01 23:59:59", 0},  // less than a day left
        {"2026-05-02 11:59:59", 0},
        {"2026-05-02 12:00:00", 1},
        {"2026-05-31 12:00:00.250000", 30},  // fractional seconds ignored
        {"2026-05-01 11:59:59", -1},         // ended a second ago
        {"2026-04-28 12:00:00", -3},
        {"2026-5-3 12:0:0", 2},        // runs of digits of any length
        {"2026-05-01", std::nullopt},  // no time
        {"2026/05/01 12:00:00", std::nullopt},
        {"2026-02-30 12:00:00", std::nullopt},
        {"2026-13-01 12:00:00", std::nullopt},
        {"2026-05-01 25:00:00", std::nullopt},
        {"ไม่มีกำหนด", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(daysLeft(c.stop, now), c.days) << c.stop;
}

TEST_F(DaysLeft, RowLinesShowTheDateAndAPlaceholderForANonDate) {
    const std::time_t now = *readLocalMoment("2026-05-01 12:00:00");
    // Zero days is a real count and is shown as 0. The placeholder brings its own spaces, which is
    // why the lines expected further down have two spaces on either side of the dash.
    auto lines = validityLines(std::string("2026-05-01 20:00:00.000000"), now);
    EXPECT_EQ(lines.until, "ใช้ได้ถึงวันที่ 2026-05-01");
    EXPECT_EQ(lines.left, "เหลือเวลา 0 วัน");
    lines = validityLines(std::string("2026-04-29 12:00:00"), now);
    EXPECT_EQ(lines.left, "เหลือเวลา -2 วัน");
    // A stop date without its time: the date, and no count of days.
    for (const char* dateOnly : {"2027-01-31", "2027-01-31 ", "2027-01-31 25:00:00"}) {
        lines = validityLines(std::string(dateOnly), now);
        EXPECT_EQ(lines.until, "ใช้ได้ถึงวันที่ 2027-01-31") << dateOnly;
        EXPECT_EQ(lines.left, "เหลือเวลา  -  วัน") << dateOnly;
    }
    // Without a real date in the expected form, both lines fall back to the placeholder;
    // 2027-02-30 has the right form but is no day.
    for (OptText bad : {OptText{}, OptText{"ไม่มีกำหนดสิ้นสุด"}, OptText{"31/12/2026"}, OptText{"2027-02-30"}}) {
        lines = validityLines(bad, now);
        EXPECT_EQ(lines.until, "ใช้ได้ถึงวันที่  - ");
        EXPECT_EQ(lines.left, "เหลือเวลา  -  วัน");
    }
}

TEST(StampHistoryRow, BadgesAndPlaceholders) {
    struct Case {
        json record;
        Badge badge;
        const char* received;
        const char* used;
        const char* remain;
    };
    // A received amount decides the badge first, so 2 received and 7 used is still Received; Used
    // needs nothing received, and two zeros or two missing fields give Both. The badge follows the
    // raw number, so 1.7e308 counts as received although its figure is shown as " - ". Missing
    // amounts read as 0, but a missing remainder is shown as the placeholder.
    const Case cases[] = {
        {{{"Receive", "5"}, {"Used", "0"}, {"Remain", "45"}}, Badge::Received, "+5", "-0", "45"},
        {{{"Receive", "0"}, {"Used", "3"}, {"Remain", "42"}}, Badge::Used, "+0", "-3", "42"},
        {{{"Receive", "0"}, {"Used", "0"}, {"Remain", "42"}}, Badge::Both, "+0", "-0", "42"},
        {{{"Receive", "2"}, {"Used", "7"}, {"Remain", ""}}, Badge::Received, "+2", "-7", " - "},
        {{{"Receive", 4}, {"Used", 0}, {"Remain", 9}}, Badge::Received, "+4", "-0", "9"},
        {json::object(), Badge::Both, "+0", "-0", " - "},
        // Numbers no badge can show.
        {{{"Receive", 1.7e308}, {"Used", 0}, {"Remain", -9223372036854775807LL - 1}},
         Badge::Received,
         "+ - ",
         "-0",
         " - "},
    };
    for (const auto& c : cases) {
        HistoryRow row = historyRow(c.record);
        EXPECT_EQ(row.badge, c.badge) << c.record;
        EXPECT_EQ(row.received, c.received) << c.record;
        EXPECT_EQ(row.used, c.used) << c.record;
        EXPECT_EQ(row.remain, c.remain) << c.record;
    }

    HistoryRow full = historyRow({{"dates", {{"date", "2026-04-01 10:00:00"}}},
                                  {"PromotionName", "แลกส่วนลด"},
                                  {"SumTotal", "0.0000"},
                                  {"DocNo", "INV-1"}});
    EXPECT_EQ(full.dateLine, "วันที่ : 2026-04-01 10:00:00");
    EXPECT_EQ(full.promotionLine, "โปรโมชั่น : แลกส่วนลด");
    EXPECT_EQ(full.billLine, "ราคาบิลที่จ่าย : 0.0000");  // only ".0000" means no bill
    EXPECT_EQ(full.docLine, "เลขที่บิล : INV-1");

    // Empty texts become the placeholder, so a line never ends after its label. For the bill the
    // text itself is compared: ".0000" is no bill, while "0.0000" above is shown as it came.
    HistoryRow empty =
        historyRow({{"dates", {{"date", ""}}}, {"PromotionName", ""}, {"SumTotal", ".0000"}, {"DocNo", ""}});
    EXPECT_EQ(empty.dateLine, "วันที่ :  - ");
    EXPECT_EQ(empty.promotionLine, "โปรโมชั่น :  - ");
    EXPECT_EQ(empty.billLine, "ราคาบิลที่จ่าย :  - ");
    EXPECT_EQ(empty.docLine, "เลขที่บิล :  - ");
    // A dates field that is a plain text has no inner date to read and must not break the row.
    EXPECT_EQ(historyRow({{"dates", "2026"}}).dateLine, "วันที่ :  - ");  // not a date record
    EXPECT_EQ(historyRow({{"SumTotal", "-5.0000"}}).billLine, "ราคาบิลที่จ่าย :  - ");
}

TEST(DeductionTypes, DispatchByTypeAndExchange) {
    struct Case {
        OptText type;
        OptText exchange;
        Flow flow;
    };
    // Exchange matters for the fixed deduction, where it is read as a number: "1.0" equals 1 and
    // goes in-app, while "0", "yes" and a missing value go to the counter. An empty type and a
    // missing one differ: the first is the percent discount, the second is unknown. Types are
    // compared without trimming.
    const Case cases[] = {
        {"หักแสตมป์คงที่", "1", Flow::InApp},
        {"หักแสตมป์คงที่", "1.0", Flow::InApp},
        {"หักแสตมป์คงที่", "0", Flow::CounterFixed},
        {"หักแสตมป์คงที่", std::nullopt, Flow::CounterFixed},
        {"หักแสตมป์คงที่", "yes", Flow::CounterFixed},
        {"", "1", Flow::PercentDiscount},
        {"แปรผันตามจำนวนเท่าของยอดซื้อ", "0", Flow::StampsByAmount},
        {"หักทุกยอดซื้อครบ", "0", Flow::FullStep},
        {"แลกของรางวัล", "1", Flow::Unknown},
        {" หักแสตมป์คงที่", "1", Flow::Unknown},  // exact text only
        {std::nullopt, "1", Flow::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flowFor(c.type, c.exchange), c.flow) << c.type.value_or("(missing)");
}

// The id may be a number or a text on the server's side and still match the text asked for.
// Replies that are no list, and entries that are no record, count as not found.
TEST(Balances, FoundByIdAsTextOrNumber) {
    const json reply = json::array({{{"id", 10}, {"StampID", "10"}, {"Remain", 40}},
                                    {{"id", "12"}, {"StampID", "12"}, {"Remain", "150"}}});
    ASSERT_TRUE(findBalance(reply, "10"));
    EXPECT_EQ(findBalance(reply, "10")->shown, "40");
    EXPECT_EQ(findBalance(reply, "12")->value, 150.0);
    EXPECT_FALSE(findBalance(reply, "11"));
    EXPECT_FALSE(findBalance(json{{"status", "fail"}}, "12"));
    EXPECT_FALSE(findBalance(json::array({"junk", 3}), "12"));
    // Found but unusable is a third outcome next to found and not found: the balance exists, yet
    // has no value to count with. fixedDeduction treats it differently from a missing one.
    const auto negative = findBalance(json::array({{{"id", 12}, {"Remain", -5}}}), "12");
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->shown, " - ");
    EXPECT_FALSE(negative->value);
}

// A GetStampSum record's Remain as the server may send it, through the balance read and
// the fixed deduction of 15 stamps (the stamps-by-amount flow counts the same remainder).
TEST(Balances, WholeFiguresUpToFifteenDigitsShowExactlyAndSoDoesTheRemainder) {
    struct Case {
        json remain;
        const char* shown;
        const char* remainder;
    };
    // With a cost of 15, 999 leaves 984 and 40.5 leaves 25.5, while 0 and 1 are short. The limit
    // is the number of digits, not what a double can hold: 2^53 - 1 is stored exactly but has 16
    // digits, so it is refused.
    const Case cases[] = {
        {0, "0", "ไม่พอ"},
        {1, "1", "ไม่พอ"},
        {999, "999", "984"},
        {123456789012345, "123456789012345", "123456789012330"},
        {999999999999999, "999999999999999", "999999999999984"},
        {"123456789012345", "123456789012345", "123456789012330"},  // a text figure
        {123456789012345.0, "123456789012345", "123456789012330"},  // sent with a point
        {40.5, "40.5", "25.5"},
        {"12345678901.25", "12345678901.25", "12345678886.25"},
        {9007199254740991, " - ", " - "},  // 2^53 - 1: more digits than a figure has
        {-5, " - ", " - "},
        {"12abc", " - ", " - "},
        {true, " - ", " - "},  // a wrong type
        {json::object(), " - ", " - "},
    };
    for (const auto& c : cases) {
        const auto balance = findBalance(json::array({{{"id", 12}, {"Remain", c.remain}}}), "12");
        ASSERT_TRUE(balance) << c.remain;
        const FixedDeduction d = fixedDeduction(balance, std::string("15"));
        EXPECT_EQ(d.balance, c.shown) << c.remain;
        EXPECT_EQ(d.remainder, c.remainder) << c.remain;
        // Enough implies that the balance has a value, so it can be read here. The
        // stamps-by-amount flow must then show the same remainder for the same cost as the fixed
        // deduction does.
        if (d.enough) {
            EXPECT_EQ(showNumber(*balance->value), c.shown) << c.remain;
            EXPECT_EQ(byAmountInitial(*balance->value, std::string("15")).remainder, c.remainder) << c.remain;
        }
    }
}

TEST(FixedDeductionFlows, RemainderRowsDecideTheControls) {
    struct Case {
        std::optional<Balance> balance;
        OptText disstamp;
        const char* shownBalance;
        const char* cost;
        const char* remainder;
        bool enough;
        bool shortOf;
    };
    // The flags enough and shortOf are not opposites: a missing balance, an unreadable one or a
    // bad cost sets neither. The cost is cut to its whole part first, so 10.9 costs 10 and 12
    // leaves 2. A negative cost is refused, because subtracting -10 from 40 would raise the
    // balance to 50.
    const Case cases[] = {
        {Balance{"40", 40}, "10", "40", "10", "30", true, false},
        {Balance{"10", 10}, "10", "10", "10", "0", true, false},                  // equal: 0, controls shown
        {Balance{"9", 9}, "10", "9", "10", "ไม่พอ", false, true},                  // one below
        {Balance{"12", 12}, "10.9", "12", "10", "2", true, false},                // whole part of the cost
        {std::nullopt, "10", "0", "10", "0", false, false},                       // no stamps of the type
        {Balance{"many", std::nullopt}, "10", " - ", "10", " - ", false, false},  // not a figure
        {Balance{"40", 40}, "-10", "40", " - ", " - ", false, false},             // nor is a negative cost
        {Balance{"40", 40}, "ten", "40", " - ", " - ", false, false},
    };
    for (const auto& c : cases) {
        FixedDeduction d = fixedDeduction(c.balance, c.disstamp);
        EXPECT_EQ(d.balance, c.shownBalance);
        EXPECT_EQ(d.cost, c.cost);
        EXPECT_EQ(d.remainder, c.remainder);
        EXPECT_EQ(d.enough, c.enough);
        EXPECT_EQ(d.shortOfStamps, c.shortOf);
    }
    // Cash is rewritten as a number, so ".00" becomes "0" and "12.50" becomes "12.5"; a missing
    // amount counts as 0.
    EXPECT_EQ(cashShown(std::string(".00")), "0");
    EXPECT_EQ(cashShown(std::string("50.00")), "50");
    EXPECT_EQ(cashShown(std::string("12.50")), "12.5");
    EXPECT_EQ(cashShown(std::nullopt), "0");
    // Promotion values shown as they came, but never a number no page can show.
    EXPECT_EQ(shownAsReceived(std::string("1 บาทต่อแสตมป์")), "1 บาทต่อแสตมป์");
    EXPECT_EQ(shownAsReceived(std::string("10.5")), "10.5");
    // Text that is no number passes through unchanged, but a number that is negative or far too
    // long turns into the placeholder. A missing value gives an empty text, not " - ".
    EXPECT_EQ(shownAsReceived(std::string("-9223372036854775808")), " - ");
    EXPECT_EQ(shownAsReceived(std::string("1") + std::string(308, '0')), " - ");
    EXPECT_EQ(shownAsReceived(std::nullopt), "");
}

TEST(PercentDiscountFlow, LiveDiscountAndStamps) {
    // For a bill of 255, 5 percent is 12.75, shown with its decimals, and 2 percent is 5.1, of
    // which the whole 5 stamps are taken.
    LiveUpdate u = percentDiscount("255", std::string("5"), std::string("2"));
    EXPECT_EQ(u.discount, "12.75");
    EXPECT_EQ(u.stamps, "5 ดวง");
    u = percentDiscount("", std::string("5"), std::string("2"));
    EXPECT_EQ(u.discount, " 0 ");
    EXPECT_FALSE(u.stamps);  // keeps its last value
    // An amount that cannot be read leaves both fields unset, unlike an empty one, which resets
    // the discount to " 0 ".
    u = percentDiscount("12a", std::string("5"), std::string("2"));
    EXPECT_FALSE(u.discount);
    EXPECT_FALSE(u.stamps);
    // 100 percent of 29 must be 29 stamps. Worked out as 29 / 100 * 100 it lands just below 29 in
    // binary, and plain rounding down would lose a stamp.
    EXPECT_EQ(percentDiscount("29", std::string("10"), std::string("100")).stamps, "29 ดวง");
    EXPECT_EQ(percentDiscount("1", std::string("3"), std::string("2")).discount, "0.03");
}

TEST(FullStepFlow, StepsDiscountCashAndStamps) {
    // 250 holds two full steps of 100, so the discount is 20 * 2 = 40 and the cash 10 * 2 = 20.
    // Stamps follow the amount itself and not the full steps: 250 / 100 * 2 = 5. For 99 there is
    // no full step, yet 1.98 is cut to 1 stamp.
    LiveUpdate u =
        fullStep("250", std::string("20"), std::string("10.00"), std::string("2"), std::string("100"));
    EXPECT_EQ(u.discount, "40");
    EXPECT_EQ(u.cash, "20");
    EXPECT_EQ(u.stamps, "5 ดวง");
    u = fullStep("99", std::string("20"), std::string(".00"), std::string("2"), std::string("100"));
    EXPECT_EQ(u.discount, "0");
    EXPECT_EQ(u.cash, "0");
    EXPECT_EQ(u.stamps, "1 ดวง");
    // No usable step: nothing is computed (and nothing divides by zero).
    for (OptText every : {OptText{"0"}, OptText{}, OptText{"ทุก 100"}, OptText{"-100"}}) {
        EXPECT_FALSE(fullStepComputable(every));
        u = fullStep("250", std::string("20"), std::string("10.00"), std::string("2"), every);
        // The three results are tested together: a single one being set would make this fail.
        EXPECT_FALSE(u.discount || u.cash || u.stamps);
    }
    EXPECT_FALSE(
        fullStep("", std::string("20"), std::string("10"), std::string("2"), std::string("100")).discount);
}

TEST(StampsByAmountFlow, StampsRemainderAndRefusal) {
    EXPECT_TRUE(byAmountCanScan(11, std::string("10")));
    // This limit is stricter than the fixed deduction's, where a balance equal to the cost is
    // enough and leaves 0.
    EXPECT_FALSE(byAmountCanScan(10, std::string("10")));  // equal is not enough
    EXPECT_FALSE(byAmountCanScan(50, std::string("x")));

    ByAmount initial = byAmountInitial(150, std::string("10"));
    EXPECT_EQ(initial.stamps, "10");
    EXPECT_EQ(initial.remainder, "140");

    // The amount from the QR is not capped at the balance: 100 - 120 is shown as -20, and the
    // refusal comes later, when that remainder is checked for submitting.
    ByAmount fromQr = byAmountFromQr(100, "120");
    EXPECT_EQ(fromQr.stamps, "120");
    EXPECT_EQ(fromQr.remainder, "-20");
    EXPECT_FALSE(byAmountCanSubmit(fromQr.remainder));

    // With "1" and "2.00" the typed 30 comes to 60 stamps and leaves 40 of 100. With "0" the 2.00
    // has no effect and the 30 stands as typed.
    auto typed = byAmountTyped(100, "30", std::string("1"), std::string("2.00"));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->stamps, "60");
    EXPECT_EQ(typed->remainder, "40");
    typed = byAmountTyped(100, "30", std::string("0"), std::string("2.00"));
    EXPECT_EQ(typed->stamps, "30");
    EXPECT_FALSE(byAmountTyped(100, "", std::string("0"), std::string("2.00")));
    EXPECT_FALSE(byAmountTyped(100, "3x", std::string("0"), std::string("2.00")));

    struct Submit {
        const char* remainder;
        bool allowed;
    };
    // The decision is taken from the remainder's text and needs a number above zero. 0.5 passes,
    // while 0, a negative number and the placeholder do not.
    for (const Submit s : {Submit{"1", true}, Submit{"0.5", true}, Submit{"0", false}, Submit{"-20", false},
                           Submit{" - ", false}})
        EXPECT_EQ(byAmountCanSubmit(s.remainder), s.allowed) << s.remainder;
}

TEST(ConfirmationNumbers, TypedBackExactlyWithoutLeadingZeros) {
    ConfirmationNumber seven(7);
    EXPECT_EQ(seven.text(), "7");
    EXPECT_TRUE(seven.matches("7"));
    // The comparison is by text and not by value; read as numbers, "0007", " 7" and "+7" would all
    // equal 7.
    for (const char* wrong : {"0007", "07", " 7", "7 ", "+7", "", "8"})
        EXPECT_FALSE(seven.matches(wrong)) << wrong;
    EXPECT_TRUE(ConfirmationNumber(0).matches("0"));
    EXPECT_FALSE(ConfirmationNumber(0).matches("00"));
    // Draws are random, so this samples the range 0 to 9999 and does not prove it; both ends are
    // allowed.
    for (int i = 0; i < 500; ++i) {
        int v = ConfirmationNumber::draw().value();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 9999);
    }
}

TEST(StampDeductionQr, StageSelection) {
    // The first argument outranks the second: once it is set, the code stage follows even without
    // a chosen stamp. Empty texts count as unset, so two of them lead back to the choice of stamp.
    EXPECT_EQ(qrStage(std::nullopt, std::nullopt), QrStage::ChooseStamp);
    EXPECT_EQ(qrStage(std::nullopt, std::string("12")), QrStage::Amount);
    EXPECT_EQ(qrStage(std::string("true"), std::string("12")), QrStage::Code);
    EXPECT_EQ(qrStage(std::string("true"), std::nullopt), QrStage::Code);
    EXPECT_EQ(qrStage(std::string(""), std::string("")), QrStage::ChooseStamp);
}

TEST(StampDeductionQr, AmountChecksComeBeforeTheConfirmation) {
    using R = QrAmount::Result;
    const ConfirmationNumber number(42);
    struct Case {
        const char* amount;
        const char* balance;
        const char* confirmation;
        R result;
    };
    // The amount must be above 0 and no more than the balance, so 10 of 10 passes. It is judged
    // first, and the row with 11 and 41 shows that just one error is reported when both are wrong.
    // An empty balance covers no amount, and "042" fails although it equals 42 as a number.
    const Case cases[] = {
        {"10", "10", "42", R::Ok},
        {"11", "10", "42", R::WrongAmount},
        {"0", "10", "42", R::WrongAmount},
        {"", "10", "42", R::WrongAmount},
        {"-3", "10", "42", R::WrongAmount},
        {"11", "10", "41", R::WrongAmount},  // wrong amount and wrong number: the amount
        {"5", "10", "042", R::WrongConfirmation},
        {"5", "", "42", R::WrongAmount},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkQrAmount(c.amount, std::string(c.balance), c.confirmation, number).result, c.result)
            << c.amount << " of " << c.balance << " with " << c.confirmation;

    // The accepted amount is passed on in normal form: "05" goes into the QR text as 5, so a
    // leading zero never reaches whoever reads the code. The result is asserted first, because the
    // amount is used for the text right after.
    QrAmount leading = checkQrAmount("05", std::string("10"), "42", number);
    ASSERT_EQ(leading.result, R::Ok);
    const std::string text = stampDeductionQrText("12", "6100003", "6100001", leading.amount);
    EXPECT_EQ(text, "12/6100003/6100001/5/C2MCreate");
}

}  // namespace
}  // namespace velora::stamps
