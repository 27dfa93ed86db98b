// Malformed and hostile requests get a clear "fail" record and change nothing.
#include "store_fixture.h"

namespace store_test {
namespace {

// Each parameter is a case name and a raw request body. All cases share one running store, which
// is sound only while no body changes it; the balance check at the end of each case guards that.
class HostileBodyTest : public ::testing::TestWithParam<std::pair<const char*, std::string>> {
protected:
    static void SetUpTestSuite() { shared = new RunningStore(); }
    // Runs after the last case of the suite. Clearing the pointer keeps a stale one from being
    // used if the suite is set up again in the same process.
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }
    static RunningStore* shared;
};
RunningStore* HostileBodyTest::shared = nullptr;

// postRaw sends the body as written, so broken escapes and missing fields reach the server, which
// store.call would not produce.
TEST_P(HostileBodyTest, AnswersAFailRecordInJson) {
    auto res = shared->postRaw(GetParam().second);
    // Without a response there is nothing to dereference, so the test must stop here.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    // With false as the last argument a body that is not JSON gives a discarded value instead of
    // an exception. The is_object check then fails and prints the body.
    json reply = json::parse(res->body, nullptr, false);
    ASSERT_TRUE(reply.is_object()) << res->body;
    EXPECT_EQ(reply.value("status", ""), "fail");
    EXPECT_TRUE(reply["error"].is_string());
    // The store still works and still holds the demo balance.
    EXPECT_EQ(shared->balance("6100001", 12), 150);
}

// The bodies are already form-encoded: in "sql_in_member" the plus signs decode to spaces and %3D
// to "=", so the server sees 1' OR '1'='1. Both transfer rows aim at stamp 12 of the member whose
// balance is checked, so moving even one stamp would show as 149. "huge_field" stays below one
// mebibyte, while the last row passes it with 1,048,576 + 10 digits.
INSTANTIATE_TEST_SUITE_P(
    Bodies, HostileBodyTest,
    ::testing::Values(
        std::pair{"empty", std::string()}, std::pair{"missing_service", std::string("memberid=6100001&")},
        std::pair{"empty_service", std::string("service=&memberid=6100001&")},
        std::pair{"unknown_service", std::string("service=DropTables&")},
        std::pair{"bad_escape", std::string("service=GetStampSum&memberid=%G1&")},
        std::pair{"truncated_escape", std::string("service=GetStampSum&memberid=61%")},
        std::pair{"nameless_field", std::string("=x&service=GetStampSum&")},
        std::pair{"json_body", std::string(R"({"service":"GetStampSum","memberid":"6100001"})")},
        std::pair{"sql_in_member", std::string("service=GetStampSum&memberid=1'+OR+'1'%3D'1&")},
        std::pair{"sql_in_username", std::string("service=login&username=somchai'--&password=x&")},
        std::pair{"sql_in_password", std::string("service=login&username=somchai&password=1'+OR+'1'%3D'1&")},
        std::pair{"sql_in_amount", std::string("service=StampTransfer&memberid=6100001&to_memberid=6100002&"
                                               "stampid=12&amount=1;DELETE+FROM+stamp_balances&")},
        std::pair{
            "sql_in_stampid",
            std::string(
                "service=StampTransfer&memberid=6100001&to_memberid=6100002&stampid=12+OR+1%3D1&amount=1&")},
        std::pair{"quotes_in_coupon",
                  std::string(
                      "service=UsesCoupon&memberid=6100001&couponid=%22CP2010001%22&servicepoint=SP000001&")},
        std::pair{"nul_byte", std::string("service=GetStampSum%00&memberid=6100001&")},
        std::pair{"huge_field", "service=login&username=" + std::string(200000, 'a') + "&password=x&"},
        std::pair{"over_one_mebibyte",
                  "service=GetStampSum&memberid=" + std::string((1 << 20) + 10, '1') + "&"}),
    [](const auto& info) { return std::string(info.param.first); });

TEST_F(StoreTest, FieldsArriveUnchangedThroughTheEncoding) {
    // "&", "=", "+", "%" and Thai text in a value must reach the SQL as plain data.
    const std::string tricky = "ชื่อ & = + % ' \" ; --";
    // The username and the password carry separators as well, so the login below works only if
    // both calls encode and decode them alike.
    json reg = store.call("regis_member", {{"idcard", "2212191030999"},
                                           {"name", tricky},
                                           {"username", "tricky&=+%"},
                                           {"password", "p'w\"d"},
                                           {"phone", ""},
                                           {"email", ""},
                                           {"lineid", ""}});
    ASSERT_EQ(reg.value("status", ""), "success") << reg.dump();
    json login = store.call("login", {{"username", "tricky&=+%"}, {"password", "p'w\"d"}});
    ASSERT_EQ(login.value("status", ""), "success");
    EXPECT_EQ(login["memberinfo"]["name"], tricky);
}

// Each %FF decodes to a byte that cannot occur in UTF-8. Registration still succeeds, and each
// such byte is read back as one replacement character, so the two bytes and "ab" become four
// characters. Kept raw, the name could not be put into a JSON answer.
TEST_F(StoreTest, TextThatIsNotUtf8KeepsTheAccountUsable) {
    auto res = store.postRaw(
        "service=regis_member&idcard=2212191030888&name=%FF%FEab&username=bytes&password=pw&phone=&");
    ASSERT_TRUE(res);
    json reg = json::parse(res->body, nullptr, false);
    ASSERT_EQ(reg.value("status", ""), "success") << res->body;
    json login = store.call("login", {{"username", "bytes"}, {"password", "pw"}});
    ASSERT_EQ(login.value("status", ""), "success");
    json info = store.call("member_info", {{"memberid", login["memberinfo"]["id"]}});
    ASSERT_EQ(info.value("status", ""), "success");
    EXPECT_EQ(info["memberinfo"]["Name"], "\uFFFD\uFFFDab");
}

TEST_F(StoreTest, PlusIsASpaceAndTheTrailingAmpersandIsIgnored) {
    // An empty module is a valid value that asks for the whole list. The ampersand at the end adds
    // no nameless field, which would be refused as in "nameless_field".
    auto res = store.postRaw("service=GetImageUrl&module=&");
    ASSERT_TRUE(res);
    EXPECT_TRUE(json::parse(res->body).is_array());
    // The service comes after its own fields, so the whole body has to be read before an operation
    // is chosen. The extra ampersands only add empty pieces.
    json login = json::parse(store.postRaw("username=somchai&password=velora123&service=login&&&")->body);
    EXPECT_EQ(login["status"], "success");
}

// The coupon is usable on its own, so the repetition is what gets the request refused. The count
// stays at 3, which shows that the first mention was not used up.
TEST_F(StoreTest, CouponListWithARepeatedNumberIsRefusedWhole) {
    json reply = store.call(
        "UsesCoupon",
        {{"memberid", "6100001"}, {"couponid", "CP2010001, CP2010001"}, {"servicepoint", "SP000001"}});
    EXPECT_EQ(reply.value("status", ""), "fail");
    EXPECT_EQ(store.call("List_Coupon", {{"memberid", "6100001"}, {"couponid", "201"}}).size(), 3u);
}

// The query names a real service and member, so the GET method is the reason for the refusal.
TEST_F(StoreTest, GetOnTheServicePathAnswersJsonToo) {
    auto res = store.client().Get("/api/webservice.php?service=GetStampSum&memberid=6100001");
    ASSERT_TRUE(res);
    EXPECT_EQ(json::parse(res->body, nullptr, false).value("status", ""), "fail");
}

}  // namespace
}  // namespace store_test
