// The shared records' helpers: tolerant reads of replies, `isempty`, and copying a member
// profile from a `memberinfo` record.
#include <gtest/gtest.h>

#include "lib/isempty.h"
#include "lib/json_read.h"
#include "lib/jvar.h"

namespace velora {
namespace {

using nlohmann::json;

TEST(JsonRead, WrongTypesAndMissingFieldsReadAsAbsent) {
    const json reply = json::parse(R"({"status": 1, "Staus": "1", "id": 6100001, "price": 12.5,
        "name": "x", "memberinfo": "not a record", "cpexpire": {"date": "2024-12-31"},
        "flag": true, "nothing": null, "list": [1]})");
    EXPECT_FALSE(jr::status(reply));  // a number is not a status text
    EXPECT_FALSE(jr::number(reply, "Staus"));
    EXPECT_FALSE(jr::numberIs(reply, "Staus", 1));
    EXPECT_EQ(jr::text(reply, "name"), "x");
    EXPECT_FALSE(jr::text(reply, "id"));
    EXPECT_EQ(jr::asText(reply, "id"), "6100001");
    EXPECT_EQ(jr::asText(reply, "price"), "12.5");
    EXPECT_EQ(jr::asText(reply, "flag"), "true");
    EXPECT_FALSE(jr::asText(reply, "nothing"));
    EXPECT_FALSE(jr::asText(reply, "list"));
    EXPECT_EQ(jr::record(reply, "memberinfo"), nullptr);
    EXPECT_EQ(jr::dateText(reply, "cpexpire"), "2024-12-31");
    EXPECT_FALSE(jr::dateText(reply, "name"));
    EXPECT_FALSE(jr::text(reply, "missing"));
    // Not a record at all.
    for (const json& v : {json::array({1, 2}), json("text"), json(), json(3)}) {
        EXPECT_FALSE(jr::text(v, "status"));
        EXPECT_FALSE(jr::hasStatus(v));
        EXPECT_EQ(jr::record(v, "memberinfo"), nullptr);
    }
}

TEST(IsEmpty, AbsentAndEmptyTextOnly) {
    EXPECT_TRUE(isempty(std::optional<std::string>{}));
    EXPECT_TRUE(isempty(std::optional<std::string>{""}));
    EXPECT_FALSE(isempty(std::optional<std::string>{" "}));
    EXPECT_TRUE(isempty(""));
    EXPECT_TRUE(isempty(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(isempty("0"));
    EXPECT_TRUE(isempty(json()));
    EXPECT_TRUE(isempty(json("")));
    EXPECT_FALSE(isempty(json(0)));
    EXPECT_FALSE(isempty(json(false)));
    const json record = {{"a", ""}, {"b", "x"}, {"c", nullptr}};
    EXPECT_TRUE(isempty(record, "a"));
    EXPECT_FALSE(isempty(record, "b"));
    EXPECT_TRUE(isempty(record, "c"));
    EXPECT_TRUE(isempty(record, "missing"));
    EXPECT_TRUE(isempty(json::array(), "a"));
}

TEST(MemberProfile, CopyTakesEveryFieldAndLineOnlyOnRestore) {
    const json info = {{"ID", "6100001"},       {"IDCard", "3100100123456"}, {"OldID", 12345},
                       {"Username", "somchai"}, {"Email", "s@example.com"},  {"Line", "somchai.j"},
                       {"Name", "สมชาย ใจดี"},   {"Address1", "a1"},          {"Address5", "a5"},
                       {"Phone", "0812345678"}};
    MemberProfile m;
    copyMemberProfile(m, info, ProfileCopy::WithLine);
    EXPECT_EQ(m.ID, "6100001");
    EXPECT_EQ(m.OldID, "12345");  // a number from the server becomes its text
    EXPECT_EQ(m.Line, "somchai.j");
    EXPECT_EQ(m.Address5, "a5");
    EXPECT_FALSE(m.Address2);

    // The next member's login: Line stays, a field the new reply lacks does not carry the
    // previous member's value over.
    copyMemberProfile(m, {{"ID", "6100002"}, {"Name", "สุดา"}, {"Line", "other"}}, ProfileCopy::WithoutLine);
    EXPECT_EQ(m.ID, "6100002");
    EXPECT_EQ(m.Name, "สุดา");
    EXPECT_EQ(m.Line, "somchai.j");
    EXPECT_FALSE(m.Email);
    EXPECT_FALSE(m.Phone);
}

}  // namespace
}  // namespace velora
