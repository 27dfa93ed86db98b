// Stamp balances move only through UsesStamp and StampTransfer, by the promotion's rules,
// with a history row on every side, and never half-way under concurrent transfers.
#include <thread>
#include <vector>

#include "store_fixture.h"

namespace store_test {
namespace {

// One row of the deduction table. The stamp member names the balance the test watches, which may
// differ from the stamp sent in the fields: unknown_stamp_type sends 99 but watches 12, to see
// that an existing balance stays untouched. The used member is read only when accepted is true, so
// refused rows carry 0.
struct UseCase {
    const char* name;
    FieldList fields;  // added to memberid 6100001
    bool accepted;
    int stamp;
    long long used;  // stamps taken when accepted
};

// googletest prints a parameter through this operator when a case fails. It has to sit in the
// namespace of UseCase to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const UseCase& c) { return os << c.name; }

// Joins the store fixture with the table of parameters. googletest builds a new fixture object for
// each row, so each row starts from the demo balances and no deduction is carried into the next
// one.
class UsesStampTest : public StoreTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(UsesStampTest, TakesWhatThePromotionCostsOrNothing) {
    const UseCase& c = GetParam();
    FieldList fields = c.fields;
    fields["memberid"] = "6100001";
    long long before = store.balance("6100001", c.stamp);
    json reply = store.call("UsesStamp", fields);
    long long after = store.balance("6100001", c.stamp);
    if (c.accepted) {
        // Stops here on a refusal, since without a new move the first history row would say
        // nothing about this call.
        ASSERT_EQ(reply.value("status", ""), "success") << reply.dump();
        EXPECT_EQ(before - after, c.used);
        json history =
            store.call("GetStamp", {{"memberid", "6100001"}, {"stampid", std::to_string(c.stamp)}});
        ASSERT_TRUE(history.is_array());
        // The first row has to be the move just made, so the list is expected newest first. Its
        // numbers are JSON strings, and a comparison with a plain integer would fail.
        EXPECT_EQ(history[0]["Used"], std::to_string(c.used));
        EXPECT_EQ(history[0]["Remain"], std::to_string(after));
    } else {
        EXPECT_EQ(reply.value("status", ""), "fail") << reply.dump();
        EXPECT_EQ(before, after);
    }
}

// Several refused rows are near misses of accepted ones. For member 6100001, user61000017 splits
// into user, 6100001 and 7 and is accepted; user61000010007 leaves 0007 and is refused, and
// user61000027 leads with 6100002. At 2 stamps per 100 baht, 255 baht gives 5.1 and so 5 stamps,
// while 20 baht gives 0.4, no whole stamp, and is refused. The amount 151 is one above the demo
// balance of 150. The lambda at the end makes test names, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    DeductionTypes, UsesStampTest,
    ::testing::Values(
        // In-app redemption: "user" + member id + the confirmation number.
        UseCase{"in_app",
                {{"stamp", "10"},
                 {"promusesid", "101"},
                 {"discount", "10"},
                 {"price", "0"},
                 {"personid", "user61000017"}},
                true,
                10,
                10},
        UseCase{"in_app_leading_zero",
                {{"stamp", "10"},
                 {"promusesid", "101"},
                 {"discount", "10"},
                 {"price", "0"},
                 {"personid", "user61000010007"}},
                false,
                10,
                0},
        UseCase{"in_app_other_member",
                {{"stamp", "10"},
                 {"promusesid", "101"},
                 {"discount", "10"},
                 {"price", "0"},
                 {"personid", "user61000027"}},
                false,
                10,
                0},
        UseCase{"in_app_with_staff_code",
                {{"stamp", "10"},
                 {"promusesid", "101"},
                 {"discount", "10"},
                 {"price", "0"},
                 {"personid", "ST000001"}},
                false,
                10,
                0},
        UseCase{"in_app_discount_lowered",
                {{"stamp", "10"},
                 {"promusesid", "101"},
                 {"discount", "1"},
                 {"price", "0"},
                 {"personid", "user61000017"}},
                false,
                10,
                0},
        // Counter fixed deduction with a staff code; an empty amount is allowed.
        UseCase{"counter_fixed",
                {{"stamp", "12"},
                 {"promusesid", "102"},
                 {"discount", "20"},
                 {"price", ""},
                 {"personid", "ST000001"}},
                true,
                12,
                20},
        UseCase{"counter_fixed_unknown_staff",
                {{"stamp", "12"},
                 {"promusesid", "102"},
                 {"discount", "20"},
                 {"price", "100"},
                 {"personid", "ST999999"}},
                false,
                12,
                0},
        UseCase{"counter_fixed_user_form",
                {{"stamp", "12"},
                 {"promusesid", "102"},
                 {"discount", "20"},
                 {"price", "100"},
                 {"personid", "user61000017"}},
                false,
                12,
                0},
        // Percent discount: 2 stamps per 100 baht, whole part.
        UseCase{"percent",
                {{"stamp", "12"},
                 {"promusesid", "103"},
                 {"discount", "12.75"},
                 {"price", "255"},
                 {"personid", "EMP12345"}},
                true,
                12,
                5},
        UseCase{"percent_too_small",
                {{"stamp", "12"},
                 {"promusesid", "103"},
                 {"discount", "1"},
                 {"price", "20"},
                 {"personid", "EMP12345"}},
                false,
                12,
                0},
        UseCase{"percent_price_not_number",
                {{"stamp", "12"},
                 {"promusesid", "103"},
                 {"discount", " 0 "},
                 {"price", "abc"},
                 {"personid", "EMP12345"}},
                false,
                12,
                0},
        // Stamps by amount: three-piece staff QR text with amount and document number.
        UseCase{"by_amount_three_piece",
                {{"stamp", "12"},
                 {"promusesid", "104"},
                 {"discount", "30"},
                 {"price", "30"},
                 {"personid", "ST000001/30/DOC77"}},
                true,
                12,
                30},
        UseCase{"by_amount_typed",
                {{"stamp", "12"},
                 {"promusesid", "104"},
                 {"discount", "25"},
                 {"price", "25"},
                 {"personid", "ST000002//"}},
                true,
                12,
                25},
        UseCase{"by_amount_price_differs_from_qr",
                {{"stamp", "12"},
                 {"promusesid", "104"},
                 {"discount", "10"},
                 {"price", "10"},
                 {"personid", "ST000001/30/DOC77"}},
                false,
                12,
                0},
        UseCase{"by_amount_two_pieces",
                {{"stamp", "12"},
                 {"promusesid", "104"},
                 {"discount", "30"},
                 {"price", "30"},
                 {"personid", "ST000001/30"}},
                false,
                12,
                0},
        UseCase{"by_amount_over_balance",
                {{"stamp", "12"},
                 {"promusesid", "104"},
                 {"discount", "151"},
                 {"price", "151"},
                 {"personid", "ST000001"}},
                false,
                12,
                0},
        UseCase{"by_amount_fraction",
                {{"stamp", "12"},
                 {"promusesid", "104"},
                 {"discount", "2.5"},
                 {"price", "2.5"},
                 {"personid", "ST000001"}},
                false,
                12,
                0},
        UseCase{"by_amount_negative",
                {{"stamp", "12"},
                 {"promusesid", "104"},
                 {"discount", "-5"},
                 {"price", "-5"},
                 {"personid", "ST000001"}},
                false,
                12,
                0},
        UseCase{"by_amount_cash_fix",
                {{"stamp", "11"},
                 {"promusesid", "106"},
                 {"discount", "6"},
                 {"price", "3"},
                 {"personid", "ST000001"}},
                true,
                11,
                6},
        // An amount carried by the staff QR text is the number of stamps, CashFix or not.
        UseCase{"by_amount_cash_fix_qr_amount",
                {{"stamp", "11"},
                 {"promusesid", "106"},
                 {"discount", "3"},
                 {"price", "3"},
                 {"personid", "ST000001/3/DOC78"}},
                true,
                11,
                3},
        UseCase{"by_amount_huge_price",
                {{"stamp", "11"},
                 {"promusesid", "106"},
                 {"discount", "999999999999"},
                 {"price", "99999999999999999999"},
                 {"personid", "ST000001"}},
                false,
                11,
                0},
        // Full step: 2 stamps per full 100 baht.
        UseCase{"full_step",
                {{"stamp", "12"},
                 {"promusesid", "105"},
                 {"discount", "40"},
                 {"price", "250"},
                 {"personid", "ST000001"}},
                true,
                12,
                5},
        UseCase{"unknown_deduction_type",
                {{"stamp", "12"},
                 {"promusesid", "107"},
                 {"discount", "30"},
                 {"price", "100"},
                 {"personid", "ST000001"}},
                false,
                12,
                0},
        UseCase{"ended_promotion",
                {{"stamp", "10"},
                 {"promusesid", "109"},
                 {"discount", "5"},
                 {"price", "0"},
                 {"personid", "user61000017"}},
                false,
                10,
                0},
        UseCase{"wrong_stamp_for_promotion",
                {{"stamp", "10"},
                 {"promusesid", "102"},
                 {"discount", "20"},
                 {"price", "100"},
                 {"personid", "ST000001"}},
                false,
                10,
                0},
        UseCase{"unknown_stamp_type",
                {{"stamp", "99"},
                 {"promusesid", "102"},
                 {"discount", "20"},
                 {"price", "100"},
                 {"personid", "ST000001"}},
                false,
                12,
                0},
        UseCase{"unknown_promotion",
                {{"stamp", "12"},
                 {"promusesid", "4242"},
                 {"discount", "20"},
                 {"price", "100"},
                 {"personid", "ST000001"}},
                false,
                12,
                0}),
    [](const ::testing::TestParamInfo<UseCase>& info) { return std::string(info.param.name); });

// Apart from the amount, the fields are those of the accepted counter_fixed row, which leaves the
// member id as the reason to refuse. Only the status is checked, as there is no balance to
// compare.
TEST_F(StoreTest, UsesStampRefusesUnknownMembers) {
    json reply = store.call("UsesStamp", {{"memberid", "7777777"},
                                          {"stamp", "12"},
                                          {"promusesid", "102"},
                                          {"discount", "20"},
                                          {"price", "1"},
                                          {"personid", "ST000001"}});
    EXPECT_EQ(reply.value("status", ""), "fail");
}

// One refused transfer from member 6100002. The values are kept as text because they go into the
// form unchanged, which lets a row send an amount such as five or 2.5 that no integer field could
// hold.
struct TransferCase {
    const char* name;
    const char* to;
    const char* stamp;
    const char* amount;
};
std::ostream& operator<<(std::ostream& os, const TransferCase& c) { return os << c.name; }

// A new store per row keeps the literal balances in the test valid: 30 stamps of type 12 for the
// giver and 150 for member 6100001.
class TransferRefusalTest : public StoreTest, public ::testing::WithParamInterface<TransferCase> {};

// Sends one bad transfer and checks both members, since a transfer has two sides and a half-done
// one would change just one of them. Type 12 is checked in each row, also in the one that sends
// type 77.
TEST_P(TransferRefusalTest, ChangesNothing) {
    const TransferCase& c = GetParam();
    json reply = store.call(
        "StampTransfer",
        {{"memberid", "6100002"}, {"to_memberid", c.to}, {"stampid", c.stamp}, {"amount", c.amount}});
    EXPECT_EQ(reply.value("status", ""), "fail") << reply.dump();
    EXPECT_EQ(store.balance("6100002", 12), 30);
    EXPECT_EQ(store.balance("6100001", 12), 150);
}

// above_balance asks for 31 of the 30 stamps held, the smallest amount that has to fail for lack
// of stamps; the next test moves exactly 30 and succeeds, so together they pin the limit. The 20
// digits of huge are beyond a signed 64-bit integer, whose largest value has 19, and must be
// refused rather than wrapped or cut to a number that fits.
INSTANTIATE_TEST_SUITE_P(Refusals, TransferRefusalTest,
                         ::testing::Values(TransferCase{"unknown_receiver", "1234567", "12", "5"},
                                           TransferCase{"to_oneself", "6100002", "12", "5"},
                                           TransferCase{"unknown_stamp_type", "6100001", "77", "5"},
                                           TransferCase{"zero", "6100001", "12", "0"},
                                           TransferCase{"negative", "6100001", "12", "-5"},
                                           TransferCase{"fraction", "6100001", "12", "2.5"},
                                           TransferCase{"text", "6100001", "12", "five"},
                                           TransferCase{"above_balance", "6100001", "12", "31"},
                                           TransferCase{"huge", "6100001", "12", "99999999999999999999"}),
                         [](const ::testing::TestParamInfo<TransferCase>& info) {
                             return std::string(info.param.name);
                         });

// Moves the giver's whole balance, the edge at which a transfer is still allowed: 30 - 30 leaves
// 0, and the receiver's 30 shows that it began with none.
TEST_F(StoreTest, TransferMovesStampsAndWritesHistoryOnBothSides) {
    json reply = store.call(
        "StampTransfer",
        {{"memberid", "6100002"}, {"to_memberid", "6100003"}, {"stampid", "12"}, {"amount", "30"}});
    ASSERT_EQ(reply.value("status", ""), "success") << reply.dump();
    EXPECT_EQ(store.balance("6100002", 12), 0);
    EXPECT_EQ(store.balance("6100003", 12), 30);
    json giver = store.call("GetStamp", {{"memberid", "6100002"}, {"stampid", "12"}});
    json taker = store.call("GetStamp", {{"memberid", "6100003"}, {"stampid", "12"}});
    ASSERT_TRUE(giver.is_array() && taker.is_array());
    EXPECT_EQ(giver[0]["Used"], "30");
    EXPECT_EQ(giver[0]["Remain"], "0");
    EXPECT_EQ(taker[0]["Receive"], "30");
    EXPECT_EQ(taker[0]["Remain"], "30");
    EXPECT_EQ(giver[0]["DocNo"], taker[0]["DocNo"]);
    // Compared as text, so the missing digit before the point counts: 0 or 0.0000 would fail.
    EXPECT_EQ(taker[0]["SumTotal"], ".0000");
}

TEST_F(StoreTest, ConcurrentTransfersKeepEveryStamp) {
    // Four threads push stamps back and forth between two members, some asking for more
    // than the giver may hold at that moment; no stamp may appear or vanish.
    const long long total = store.balance("6100001", 12) + store.balance("6100002", 12);
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it while the threads
        // run; the rest is shared by reference and must outlive them, which the join ensures.
        threads.emplace_back([&, t] {
            auto client = store.client();
            for (int i = 0; i < 200; ++i) {
                // Threads whose numbers differ by one push in opposite directions in the same
                // round, and each thread turns round at every step. With i = 3, thread 0 sends
                // from 6100002 to 6100001 while thread 1 sends the other way.
                bool forward = (i + t) % 2 == 0;
                // The amounts run from 1 to 40: i = 5 in thread 3 gives 1 + 38 % 40 = 39. Member
                // 6100002 starts with 30, so some requests can exceed what it holds and bring
                // refusals into the mix.
                FieldList f = {{"memberid", forward ? "6100001" : "6100002"},
                               {"to_memberid", forward ? "6100002" : "6100001"},
                               {"stampid", "12"},
                               {"amount", std::to_string(1 + (i * 7 + t) % 40)},
                               {"service", "StampTransfer"}};
                auto res =
                    client.Post("/api/webservice.php", formBody(f), "application/x-www-form-urlencoded");
                if (res && json::parse(res->body, nullptr, false).value("status", "") == "success")
                    ++accepted;
            }
        });
    }
    // The balances come from two separate requests, so they are only comparable once no transfer
    // is running.
    for (auto& th : threads) th.join();
    // If every transfer were refused, the sums below would hold without having tested anything.
    EXPECT_GT(accepted.load(), 0);
    long long a = store.balance("6100001", 12), b = store.balance("6100002", 12);
    EXPECT_EQ(a + b, total);
    // The sum alone would accept -10 and 190 out of 180; neither side may be overdrawn on the way
    // to the right total.
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    // Every accepted transfer left exactly two history rows whose sum matches the balances.
    store::Connection conn(store.dbPath().string());
    // Reads the table itself, past the service. A transfer of 15 adds one row with 15 under
    // receive and one with 15 under used, so the difference over all transfers is 0. The TR prefix
    // keeps rows with other document numbers out of the count.
    auto& st = conn.prepare(
        "SELECT COUNT(*), SUM(receive) - SUM(used) FROM stamp_moves WHERE stamp_id = 12 AND doc_no LIKE "
        "'TR%'");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), 2 * accepted.load());
    EXPECT_EQ(st.integer(1), 0);
}

}  // namespace
}  // namespace store_test
