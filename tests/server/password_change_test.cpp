// Password changes that race (a double tap on a slow network, two phones): the old
// password is checked and the new one written as one step, so exactly one of the racing
// changes answers "success" and its new password is the one that logs in.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "store_fixture.h"

namespace store_test {
namespace {

constexpr int kRacers = 16;

json changePassword(const RunningStore& store, const std::string& oldpwd, const std::string& fresh) {
    return store.call("change_pwd",
                      {{"memberid", "6100002"}, {"oldpwd", oldpwd}, {"newpwd1", fresh}, {"newpwd2", fresh}});
}

bool logsIn(const RunningStore& store, const std::string& password) {
    return store.call("login", {{"username", "suda"}, {"password", password}}).value("status", "") ==
           "success";
}

// Every racer sends the right old password; `freshFor(i)` is the new password of racer i.
// Returns the racers that were told "success".
template <class FreshFor>
std::vector<int> race(const RunningStore& store, FreshFor freshFor) {
    std::atomic<bool> go{false};
    std::vector<std::string> statuses(kRacers);
    std::vector<std::thread> racers;
    for (int i = 0; i < kRacers; ++i)
        racers.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            statuses[i] = changePassword(store, "velora456", freshFor(i)).value("status", "");
        });
    go = true;
    for (auto& t : racers) t.join();
    std::vector<int> told;
    for (int i = 0; i < kRacers; ++i) {
        EXPECT_TRUE(statuses[i] == "success" || statuses[i] == "fail") << i << ": " << statuses[i];
        if (statuses[i] == "success") told.push_back(i);
    }
    return told;
}

TEST_F(StoreTest, OfRacingPasswordChangesExactlyOneSucceedsAndItsPasswordHolds) {
    auto fresh = [](int i) { return "ใหม่-" + std::to_string(i); };
    const std::vector<int> told = race(store, fresh);
    ASSERT_EQ(told.size(), 1u) << "one change wins; every other one finds the old password gone";
    EXPECT_FALSE(logsIn(store, "velora456"));
    for (int i = 0; i < kRacers; ++i) EXPECT_EQ(logsIn(store, fresh(i)), i == told[0]) << "racer " << i;
}

TEST_F(StoreTest, RacingChangesToTheSameNewPasswordAlsoSucceedOnce) {
    EXPECT_EQ(race(store, [](int) { return std::string("mine"); }).size(), 1u);
    EXPECT_TRUE(logsIn(store, "mine"));
    EXPECT_FALSE(logsIn(store, "velora456"));
    // The winner's password is the old one now: a change from it goes through.
    EXPECT_EQ(changePassword(store, "mine", "again").value("status", ""), "success");
    EXPECT_TRUE(logsIn(store, "again"));
}

}  // namespace
}  // namespace store_test
