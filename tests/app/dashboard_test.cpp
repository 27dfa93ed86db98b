#include <gtest/gtest.h>

#include <set>

#include "class/pages/dashboard_rules.h"

using nlohmann::json;
using namespace velora::dashboard;

namespace {

auto cacheHolding(std::set<std::string> files) {
    return [files = std::move(files)](const std::string& f) { return files.count(f) > 0; };
}

TEST(DashboardRules, AreaNeedsTheLastPictureAndSkipsOtherMissingOnes) {
    const json list = json::parse(R"([{"id":"1"},{"id":"2"},{"id":3},{"id":"4"}])");
    struct Case {
        const char* what;
        json reply;
        std::set<std::string> cache;
        std::vector<AreaPicture> expected;
    };
    const Case cases[] = {
        {"all present", list, {"1.png", "2.png", "3.png", "4.png"},
         {{"1.png", 1}, {"2.png", 2}, {"3.png", 3}, {"4.png", 4}}},
        {"earlier one missing keeps list positions", list, {"1.png", "3.png", "4.png"},
         {{"1.png", 1}, {"3.png", 3}, {"4.png", 4}}},
        {"last one missing empties the area", list, {"1.png", "2.png", "3.png"}, {}},
        {"fail record", json{{"status", "fail"}}, {"1.png"}, {}},
        {"empty list", json::array(), {}, {}},
        {"record without id", json::parse(R"([{"id":"1"},{"url":"x"},{"id":"2"}])"),
         {"1.png", "2.png", ".png"}, {{"1.png", 1}, {"2.png", 3}}},
        {"last record without id", json::parse(R"([{"id":"1"},{"id":null}])"), {"1.png"}, {}},
        {"not a list", json("text"), {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(areaPictures(c.reply, cacheHolding(c.cache)), c.expected) << c.what;
}

TEST(DashboardRules, OnlyFiftyUnitsToTheRightGoesBack) {
    EXPECT_EQ(turnForTouch(100, 150), Turn::Previous);
    EXPECT_EQ(turnForTouch(100, 149.5), Turn::Next);
    EXPECT_EQ(turnForTouch(100, 100), Turn::Next);  // a tap
    EXPECT_EQ(turnForTouch(200, 20), Turn::Next);   // a drag to the left
}

TEST(DashboardRules, CarouselWrapsBothWays) {
    CarouselPosition three(3);
    EXPECT_EQ(three.previous(), 2);  // before the first comes the last
    EXPECT_EQ(three.next(), 0);
    EXPECT_EQ(three.next(), 1);
    EXPECT_EQ(three.turn(Turn::Next), 2);
    EXPECT_EQ(three.turn(Turn::Next), 0);
    CarouselPosition one(1);
    EXPECT_EQ(one.next(), 0);
    EXPECT_EQ(one.previous(), 0);
}

}  // namespace
