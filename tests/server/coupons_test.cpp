// Coupons are used once at a known shop or change owner, all of a request or none, and
// show in the history; a gift voucher credits once.
#include "store_fixture.h"

namespace store_test {
namespace {

// Counts by the size of the array that List_Coupon answers. Holding none of the group is answered
// with a "fail" object rather than an empty array, so anything that is not an array counts as 0. A
// call refused for another reason would read as 0 too.
size_t couponsHeld(const RunningStore& store, const char* member, const char* group) {
    json list = store.call("List_Coupon", {{"memberid", member}, {"couponid", group}});
    return list.is_array() ? list.size() : 0;
}

// The member starts with three coupons of group 201, so using two in one request must leave 3 - 2
// = 1. The numbers travel in one field, separated by a comma and a space.
TEST_F(StoreTest, CouponsAreUsedOnceAtAKnownShop) {
    FieldList use = {
        {"memberid", "6100001"}, {"couponid", "CP2010001, CP2010002"}, {"servicepoint", "SP000001"}};
    ASSERT_EQ(store.call("UsesCoupon", use)["status"], "success");
    // The same two numbers again: both are used by now, so the repeat is refused, and the count
    // below stays at 1 rather than falling further.
    EXPECT_EQ(store.call("UsesCoupon", use)["status"], "fail");
    EXPECT_EQ(couponsHeld(store, "6100001", "201"), 1u);
    json history = store.call("HistoryCouponUsed", {{"memberid", "6100001"}});
    ASSERT_TRUE(history.is_array());
    // One entry per coupon, not one per request. The size is asserted before history[0] is read.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]["ServicePoint"], "SP000001");
    EXPECT_EQ(history[0]["coupon"], "คูปองส่วนลด 100 บาท");
    EXPECT_TRUE(history[0]["useddate"]["date"].is_string());
}

// The name becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct Refusal {
    const char* name;
    FieldList fields;
};
std::ostream& operator<<(std::ostream& os, const Refusal& r) { return os << r.name; }

// Takes its store from StoreTest. Every case expects all three coupons of group 201, so it relies
// on starting from untouched demo data.
class CouponRefusalTest : public StoreTest, public ::testing::WithParamInterface<Refusal> {};

// The status alone would not show a request that was half carried out, so the count must still be
// 3 and the history must still have nothing to list.
TEST_P(CouponRefusalTest, UsesNothing) {
    EXPECT_EQ(store.call("UsesCoupon", GetParam().fields)["status"], "fail");
    EXPECT_EQ(couponsHeld(store, "6100001", "201"), 3u);
    EXPECT_EQ(store.call("HistoryCouponUsed", {{"memberid", "6100001"}})["status"], "fail");
}

// Each row spoils one thing in a request that would otherwise work. Where a bad entry is listed,
// the usable CP2010001 comes first, so a server that used coupons as it read them would leave 2
// instead of 3. In "empty_entry" the list ends with the separator, which makes its second entry
// empty.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CouponRefusalTest,
    ::testing::Values(
        Refusal{"unknown_shop",
                {{"memberid", "6100001"}, {"couponid", "CP2010001"}, {"servicepoint", "SP999999"}}},
        Refusal{
            "someone_elses",
            {{"memberid", "6100001"}, {"couponid", "CP2010001, CP2030001"}, {"servicepoint", "SP000001"}}},
        Refusal{
            "expired",
            {{"memberid", "6100001"}, {"couponid", "CP2010001, CP2020003"}, {"servicepoint", "SP000001"}}},
        Refusal{"unknown_number",
                {{"memberid", "6100001"}, {"couponid", "CP2010001, NOPE"}, {"servicepoint", "SP000001"}}},
        Refusal{"empty_entry",
                {{"memberid", "6100001"}, {"couponid", "CP2010001, "}, {"servicepoint", "SP000001"}}},
        Refusal{"unknown_member",
                {{"memberid", "42"}, {"couponid", "CP2010001"}, {"servicepoint", "SP000001"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, TransferredCouponsChangeOwnerAndShowInTheGiversHistory) {
    FieldList give = {
        {"memberid", "6100001"}, {"to_memberid", "6100002"}, {"couponid", "CP2020001, CP2020002"}};
    ASSERT_EQ(store.call("CouponTransfer", give)["status"], "success");
    EXPECT_EQ(couponsHeld(store, "6100002", "202"), 2u);
    // The giver no longer holds the two coupons, so the same transfer cannot run twice.
    EXPECT_EQ(store.call("CouponTransfer", give)["status"], "fail");
    json history = store.call("HistoryCouponUsed", {{"memberid", "6100001"}});
    ASSERT_TRUE(history.is_array());
    // A transfer is listed like a use, with the new owner's number in the text that stands where a
    // shop's code would be.
    EXPECT_EQ(history[0]["ServicePoint"], "โอนให้ 6100002");
    // The new owner can use them.
    EXPECT_EQ(store.call("UsesCoupon", {{"memberid", "6100002"},
                                        {"couponid", "CP2020001"},
                                        {"servicepoint", "SP000002"}})["status"],
              "success");
    // CP2010001 is still held and usable, so the refusal comes from the recipient: first the giver
    // himself, then a number that belongs to no member.
    EXPECT_EQ(store.call(
                  "CouponTransfer",
                  {{"memberid", "6100001"}, {"to_memberid", "6100001"}, {"couponid", "CP2010001"}})["status"],
              "fail");
    EXPECT_EQ(
        store.call("CouponTransfer",
                   {{"memberid", "6100001"}, {"to_memberid", "0"}, {"couponid", "CP2010001"}})["status"],
        "fail");
}

TEST_F(StoreTest, GiftVouchersCreditStampsOrACouponOnce) {
    ASSERT_EQ(store.call("GiftVoucher", {{"memberid", "6100002"}, {"gifid", "GV100001"}})["status"],
              "success");
    // The member starts with 30 of stamp 12 and the voucher adds 20, which gives 50.
    EXPECT_EQ(store.balance("6100002", 12), 50);
    // Another member tries the same code, so being used is a property of the voucher and not of
    // the pair of member and voucher.
    EXPECT_EQ(store.call("GiftVoucher", {{"memberid", "6100001"}, {"gifid", "GV100001"}})["status"], "fail");
    json history = store.call("GetStamp", {{"memberid", "6100002"}, {"stampid", "12"}});
    // The newest movement comes first, and its amount is sent as a string.
    EXPECT_EQ(history[0]["Receive"], "20");
    EXPECT_EQ(history[0]["DocNo"], "GV100001");

    ASSERT_EQ(store.call("GiftVoucher", {{"memberid", "6100002"}, {"gifid", "GV100003"}})["status"],
              "success");
    // This voucher gives a coupon instead of stamps. The member held none of group 202 before, so
    // the count is exactly 1.
    EXPECT_EQ(couponsHeld(store, "6100002", "202"), 1u);
}

}  // namespace
}  // namespace store_test
