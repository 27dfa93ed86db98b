// Gift vouchers: a code credits once, however many requests race for it, and a code that
// is no voucher (hostile text included) gets a plain refusal and changes nothing.
#include <atomic>
#include <thread>
#include <vector>

#include "store_fixture.h"

namespace store_test {
namespace {

const char* const kSomchai = "6100001";

json giftVoucher(const RunningStore& store, const std::string& member, const std::string& code) {
    return store.call("GiftVoucher", {{"memberid", member}, {"gifid", code}});
}

TEST_F(StoreTest, AVoucherCreditsOnceEvenToTheSameMember) {
    ASSERT_EQ(store.balance(kSomchai, 12), 150);
    json first = giftVoucher(store, kSomchai, "GV100001");
    ASSERT_EQ(first.value("status", ""), "success") << first.dump();
    EXPECT_EQ(store.balance(kSomchai, 12), 170);

    json again = giftVoucher(store, kSomchai, "GV100001");
    EXPECT_EQ(again.value("status", ""), "fail");
    EXPECT_EQ(again.value("error", ""), "voucher already used");
    EXPECT_EQ(store.balance(kSomchai, 12), 170);
    json history = store.call("GetStamp", {{"memberid", kSomchai}, {"stampid", "12"}});
    ASSERT_TRUE(history.is_array());
    EXPECT_EQ(history[0]["DocNo"], "GV100001");
    EXPECT_NE(history[1]["DocNo"], "GV100001");  // one movement, not two
}

TEST_F(StoreTest, RequestsRacingForOneVoucherCreditItOnce) {
    constexpr int kRacers = 8;
    std::atomic<int> successes{0}, failures{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> racers;
    for (int i = 0; i < kRacers; ++i)
        racers.emplace_back([&] {
            while (!go) std::this_thread::yield();
            const std::string status = giftVoucher(store, kSomchai, "GV100004").value("status", "");
            (status == "success" ? successes : failures)++;
        });
    go = true;
    for (auto& t : racers) t.join();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, kRacers - 1);
    EXPECT_EQ(store.balance(kSomchai, 12), 200);
}

TEST_F(StoreTest, CodesThatAreNoVoucherAreRefusedAndChangeNothing) {
    const std::string codes[] = {
        "",
        "gv100001",  // codes are matched exactly
        "GV10000%",  // no pattern matching
        "GV10000_",
        "GV100001 ",
        "GV100001'",
        "\"GV100001\"",
        "GV100001' OR '1'='1",
        "' OR 1=1 --",
        "GV100001'; UPDATE gift_vouchers SET used_by = NULL; --",
        "GV100002\"); DROP TABLE gift_vouchers; --",
        std::string("GV100001\0", 9),
        "บัตรกำนัล GV100001",
        std::string(100, 'G'),  // the longest code looked up
        std::string(101, 'G'),
        "GV100001" + std::string(200000, 'x'),
    };
    for (const std::string& code : codes) {
        const std::string shown = code.substr(0, 40);
        json reply = giftVoucher(store, kSomchai, code);
        ASSERT_TRUE(reply.is_object()) << shown;
        EXPECT_EQ(reply.value("status", ""), "fail") << shown;
        EXPECT_TRUE(reply["error"].is_string()) << shown;
    }
    // The same through raw bodies the app never writes: a NUL and a byte that is not UTF-8.
    for (const char* body : {"service=GiftVoucher&memberid=6100001&gifid=GV100001%00&",
                             "service=GiftVoucher&memberid=6100001&gifid=GV10000%FF&"}) {
        auto res = store.postRaw(body);
        ASSERT_TRUE(res) << body;
        json reply = json::parse(res->body, nullptr, false);
        ASSERT_TRUE(reply.is_object()) << body;
        EXPECT_EQ(reply.value("status", ""), "fail") << body;
    }

    // Nothing was credited or marked used: the balances are the demo's and every voucher
    // still credits, once.
    EXPECT_EQ(store.balance(kSomchai, 12), 150);
    EXPECT_EQ(store.balance(kSomchai, 10), 40);
    for (const char* code : {"GV100001", "GV100002", "GV100004"})
        EXPECT_EQ(giftVoucher(store, "6100002", code).value("status", ""), "success") << code;
    EXPECT_EQ(store.balance("6100002", 12), 30 + 20 + 50);
    EXPECT_EQ(store.balance("6100002", 10), 10);
}

TEST_F(StoreTest, AVoucherForAMemberWhoIsNotThereIsRefusedAndStaysUnused) {
    for (const std::string& member :
         {std::string(), std::string("0"), std::string("6100001' OR '1'='1"), std::string(5000, '6')}) {
        json reply = giftVoucher(store, member, "GV100002");
        EXPECT_EQ(reply.value("status", ""), "fail") << member.substr(0, 40);
    }
    EXPECT_EQ(giftVoucher(store, kSomchai, "GV100002").value("status", ""), "success");
    EXPECT_EQ(store.balance(kSomchai, 10), 50);
}

}  // namespace
}  // namespace store_test
