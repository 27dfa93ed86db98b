// Every web-service operation over HTTP: what it answers when it succeeds and when it refuses.
#include <vector>

#include "store_fixture.h"

namespace store_test {
namespace {

// Success and Fail are objects told apart by their `status`. List is an array with at least one
// entry and no status around it.
enum class Expect { Success, Fail, List };

// One request and the answer it should get. A null message leaves `Message` unchecked. The name
// ends up in the test's name, so it must be unique and hold only letters, digits and underscores.
struct Case {
    const char* name;
    const char* service;
    FieldList fields;
    Expect expect;
    const char* message = nullptr;  // expected `Message`, when the operation sends one
};

// GoogleTest prints the parameter of a failing case through this, so the report shows the case
// name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// The table's cases leave each other's answers alone, so they share one store.
class OperationTest : public ::testing::TestWithParam<Case> {
protected:
    // Starts one server for the whole table instead of one for each row.
    static void SetUpTestSuite() { shared = new RunningStore(); }
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }
    static RunningStore* shared;
};
RunningStore* OperationTest::shared = nullptr;

// Checks the JSON type before the content, because value() throws when called on an array. The
// streamed dump shows the whole answer when a check fails.
TEST_P(OperationTest, AnswersWithTheExpectedShape) {
    const Case& c = GetParam();
    json reply = shared->call(c.service, c.fields);
    switch (c.expect) {
        case Expect::List:
            ASSERT_TRUE(reply.is_array()) << reply.dump();
            // An operation with nothing to list answers "fail", so an empty array would be wrong
            // here.
            EXPECT_FALSE(reply.empty());
            break;
        case Expect::Success:
            ASSERT_TRUE(reply.is_object()) << reply.dump();
            EXPECT_EQ(reply.value("status", ""), "success") << reply.dump();
            break;
        case Expect::Fail:
            ASSERT_TRUE(reply.is_object()) << reply.dump();
            EXPECT_EQ(reply.value("status", ""), "fail") << reply.dump();
            break;
    }
    // Reads the answer as an object, so a row that expects a List must not set a message.
    if (c.message) {
        EXPECT_EQ(reply.value("Message", ""), c.message);
    }
}

const FieldList kSomchai = {{"memberid", "6100001"}};

// A new row must not change what another row reads. The refused registrations leave the card
// number 22121910301234 free, so "check_old_member_new" holds in whatever order the rows run, and
// no row uses a coupon, which "history_coupon_none_yet" needs. The two CheckStampRemain rows sit
// on either side of the limit: with a balance of 150, asking for 150 passes and 151 does not.
INSTANTIATE_TEST_SUITE_P(
    Operations, OperationTest,
    ::testing::Values(
        Case{"login_ok", "login", {{"username", "somchai"}, {"password", "velora123"}}, Expect::Success},
        Case{"login_wrong_password",
             "login",
             {{"username", "somchai"}, {"password", "velora124"}},
             Expect::Fail},
        Case{
            "login_unknown_user", "login", {{"username", "nobody"}, {"password", "velora123"}}, Expect::Fail},
        Case{"login_empty", "login", {{"username", ""}, {"password", ""}}, Expect::Fail},
        Case{"member_info_ok", "member_info", kSomchai, Expect::Success},
        Case{"member_info_unknown", "member_info", {{"memberid", "9999999"}}, Expect::Fail},
        Case{"change_pwd_wrong_old",
             "change_pwd",
             {{"memberid", "6100001"}, {"oldpwd", "x"}, {"newpwd1", "n1"}, {"newpwd2", "n1"}},
             Expect::Fail},
        Case{"change_pwd_mismatch",
             "change_pwd",
             {{"memberid", "6100001"}, {"oldpwd", "velora123"}, {"newpwd1", "n1"}, {"newpwd2", "n2"}},
             Expect::Fail},
        Case{"change_pwd_all_empty",
             "change_pwd",
             {{"memberid", "6100001"}, {"oldpwd", ""}, {"newpwd1", ""}, {"newpwd2", ""}},
             Expect::Fail},
        Case{"check_old_member_found",
             "check_old_member",
             {{"idcard", "1100100100011"}},
             Expect::Success,
             "old user"},
        Case{"check_old_member_new",
             "check_old_member",
             {{"idcard", "22121910301234"}},
             Expect::Fail,
             "new user"},
        Case{"check_old_member_pending",
             "check_old_member",
             {{"idcard", "1100100100022"}},
             Expect::Fail,
             "user pending"},
        Case{"check_old_member_complete",
             "check_old_member",
             {{"idcard", "3100100123456"}},
             Expect::Fail,
             "user complete"},
        Case{"regis_username_taken",
             "regis_member",
             {{"idcard", "22121910301234"}, {"username", "somchai"}, {"password", "p"}},
             Expect::Fail,
             "user exist"},
        Case{"regis_idcard_taken",
             "regis_member",
             {{"idcard", "3100100123456"}, {"username", "fresh"}, {"password", "p"}},
             Expect::Fail,
             "user idcard exist"},
        Case{"regis_both_taken",
             "regis_member",
             {{"idcard", "3100100123456"}, {"username", "suda"}, {"password", "p"}},
             Expect::Fail,
             "user idcard/username exist"},
        Case{"regis_empty_password",
             "regis_member",
             {{"idcard", "22121910301234"}, {"username", "fresh"}, {"password", ""}},
             Expect::Fail},
        Case{"send_sms_known_phone", "SendSMS", {{"idcard", ""}, {"phone", "0898765432"}}, Expect::Success},
        Case{"send_sms_unknown_phone", "SendSMS", {{"idcard", ""}, {"phone", "1"}}, Expect::Fail},
        Case{"get_stamp_sum", "GetStampSum", kSomchai, Expect::List},
        Case{"get_stamp_sum_none", "GetStampSum", {{"memberid", "6100003"}}, Expect::Fail},
        Case{"get_stamp", "GetStamp", {{"memberid", "6100001"}, {"stampid", "12"}}, Expect::List},
        Case{"get_stamp_other_type", "GetStamp", {{"memberid", "6100001"}, {"stampid", "13"}}, Expect::Fail},
        Case{"get_stamp_net", "GetStampNet", kSomchai, Expect::List},
        Case{"get_stamp_net_none", "GetStampNet", {{"memberid", "6100003"}}, Expect::Fail},
        Case{"check_stamp_remain_enough",
             "CheckStampRemain",
             {{"memberid", "6100001"}, {"stampid", "12"}, {"amount", "150"}},
             Expect::Success},
        Case{"check_stamp_remain_short",
             "CheckStampRemain",
             {{"memberid", "6100001"}, {"stampid", "12"}, {"amount", "151"}},
             Expect::Fail},
        Case{"list_promotion_uses",
             "list_promotion_uses",
             {{"memberid", "6100001"}, {"remark", "test"}},
             Expect::List},
        Case{"list_promotion_uses_unknown_member", "list_promotion_uses", {{"memberid", "x"}}, Expect::Fail},
        Case{"list_promotion", "list_promotion", {}, Expect::List},
        Case{"list_promotion_det", "list_promotion_det", {{"id", "104"}}, Expect::List},
        Case{"list_promotion_det_unknown", "list_promotion_det", {{"id", "999"}}, Expect::Fail},
        Case{"list_promotion_det2", "list_promotion_det2", {{"stampid", "12"}}, Expect::List},
        Case{"list_promotion_det2_none", "list_promotion_det2", {{"stampid", "13"}}, Expect::Fail},
        Case{"list_coupon_sum", "List_Coupon_Sum", kSomchai, Expect::List},
        Case{"list_coupon_sum_none", "List_Coupon_Sum", {{"memberid", "6100003"}}, Expect::Fail},
        Case{"list_coupon", "List_Coupon", {{"memberid", "6100001"}, {"couponid", "201"}}, Expect::List},
        Case{"list_coupon_not_held",
             "List_Coupon",
             {{"memberid", "6100001"}, {"couponid", "203"}},
             Expect::Fail},
        Case{"history_coupon_none_yet", "HistoryCouponUsed", kSomchai, Expect::Fail},
        Case{"gift_voucher_unknown",
             "GiftVoucher",
             {{"memberid", "6100001"}, {"gifid", "GV999999"}},
             Expect::Fail},
        Case{"gift_voucher_expired",
             "GiftVoucher",
             {{"memberid", "6100001"}, {"gifid", "GV100005"}},
             Expect::Fail},
        Case{"get_image_url_all", "GetImageUrl", {{"module", ""}}, Expect::List},
        Case{"get_image_url_top", "GetImageUrl", {{"module", "top"}}, Expect::List},
        Case{"get_image_url_unknown", "GetImageUrl", {{"module", "bottom"}}, Expect::Fail},
        Case{"get_image_title", "GetImageTitle", {{"module", "icon"}}, Expect::List},
        Case{"get_image_title_unknown", "GetImageTitle", {{"module", "bottom"}}, Expect::Fail},
        Case{"check_version_missing", "CheckVersion", {}, Expect::Fail},
        Case{"up_version", "UpVersion", {}, Expect::Success},
        Case{
            "set_versions", "SetVersions", {{"memberid", "6100001"}, {"versions", "4.1.1"}}, Expect::Success},
        Case{"set_versions_unknown_member",
             "SetVersions",
             {{"memberid", "0"}, {"versions", "4.1.1"}},
             Expect::Fail}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(StoreTest, LoginAnswersTheMemberAndKeepsTheToken) {
    json reply = store.call("login", {{"username", "shop01"}, {"password", "shop1234"}, {"token", "424242"}});
    ASSERT_EQ(reply.value("status", ""), "success");
    // Member numbers are sent as strings; a JSON number would not compare equal here.
    EXPECT_EQ(reply["memberinfo"]["id"], "6100003");
    EXPECT_EQ(reply["memberinfo"]["CusType"], "ServicePoint");
    EXPECT_TRUE(reply["memberinfo"]["name"].is_string());
}

// A member without an old number gets no OldID key at all, rather than an empty or null one. The
// test uses one member of each kind.
TEST_F(StoreTest, MemberInfoCarriesOldIdOnlyWhenTheMemberHasOne) {
    json with = store.call("member_info", {{"memberid", "6100001"}});
    json without = store.call("member_info", {{"memberid", "6100002"}});
    EXPECT_EQ(with["memberinfo"]["OldID"], "12345");
    EXPECT_FALSE(without["memberinfo"].contains("OldID"));
    // Each key must hold a string, even if it is empty. A missing key reads as null on this
    // non-const value, so it fails the check instead of throwing.
    for (const char* key :
         {"ID", "IDCard", "Username", "Email", "Line", "Name", "Address1", "Address5", "Phone"})
        EXPECT_TRUE(with["memberinfo"][key].is_string()) << key;
}

// An outdated version is not an error: the status stays "success" and the verdict is the number in
// `Staus`, 1 for a match and 0 otherwise. The key has to keep that spelling.
TEST_F(StoreTest, CheckVersionPassesOnlyTheInstalledVersionAsANumber) {
    json ok = store.call("CheckVersion", {{"versions", "4.1.1"}});
    json old = store.call("CheckVersion", {{"versions", "4.1.0"}});
    json odd = store.call("CheckVersion", {{"versions", "4.1.1' OR '1'='1"}});
    // Compares whole objects, so an extra field or a 1 sent as a string would fail.
    EXPECT_EQ(ok, json({{"status", "success"}, {"Staus", 1}}));
    EXPECT_EQ(old, json({{"status", "success"}, {"Staus", 0}}));
    EXPECT_EQ(odd["Staus"], 0);
}

TEST_F(StoreTest, ChangedPasswordReplacesTheOldOne) {
    // The new password mixes Thai text with characters that have a meaning in the form encoding,
    // so the login below also proves that both operations decode it alike.
    json change = store.call(
        "change_pwd",
        {{"memberid", "6100002"}, {"oldpwd", "velora456"}, {"newpwd1", "ใหม่&=+%"}, {"newpwd2", "ใหม่&=+%"}});
    ASSERT_EQ(change.value("status", ""), "success");
    // The old password must stop working, not merely be joined by the new one.
    EXPECT_EQ(store.call("login", {{"username", "suda"}, {"password", "velora456"}})["status"], "fail");
    EXPECT_EQ(store.call("login", {{"username", "suda"}, {"password", "ใหม่&=+%"}})["status"], "success");
}

// Follows a customer of the old system through joining: the card number finds the old record, its
// customerid goes into the registration, and the new account then shows the old number as OldID.
TEST_F(StoreTest, RegisteredMemberCanLogInAndTakesTheOldCardNumber) {
    json old = store.call("check_old_member", {{"idcard", "1100100100011"}});
    ASSERT_EQ(old.value("status", ""), "success");
    json reg = store.call("regis_member", {{"idcard", "1100100100011"},
                                           {"name", "ประเสริฐ มั่นคง"},
                                           {"customerid", old["memberinfo"]["customerid"]},
                                           {"phone", "0861112222"},
                                           {"username", "prasert"},
                                           {"password", "pw1"},
                                           {"email", ""},
                                           {"lineid", ""}});
    ASSERT_EQ(reg.value("status", ""), "success") << reg.dump();
    json login = store.call("login", {{"username", "prasert"}, {"password", "pw1"}});
    ASSERT_EQ(login.value("status", ""), "success");
    // The id is taken from the login answer because the server assigns it at registration.
    json info = store.call("member_info", {{"memberid", login["memberinfo"]["id"]}});
    EXPECT_EQ(info["memberinfo"]["OldID"], "55501");
    // The old customer record is now taken.
    EXPECT_EQ(store.call("check_old_member", {{"idcard", "1100100100011"}})["Message"], "user complete");
}

// This registration sends no customerid, so the account has no OldID, and with no stamps yet
// GetStampSum has nothing to list and fails.
TEST_F(StoreTest, NewUserRegistersWithTheGeneratedIdcardAndNoCustomerId) {
    json reg = store.call("regis_member", {{"idcard", "2212191030777"},
                                           {"name", "ใหม่"},
                                           {"phone", "0800000000"},
                                           {"username", "newbie"},
                                           {"password", "pw"},
                                           {"email", ""},
                                           {"lineid", ""}});
    ASSERT_EQ(reg.value("status", ""), "success") << reg.dump();
    json info = store.call("member_info", {{"memberid", reg["memberid"]}});
    EXPECT_FALSE(info["memberinfo"].contains("OldID"));
    EXPECT_EQ(store.call("GetStampSum", {{"memberid", reg["memberid"]}})["status"], "fail");

    // The new member logs in with the password, which is kept only as a salted hash made
    // as the demo members' are.
    json login = store.call("login", {{"username", "newbie"}, {"password", "pw"}});
    ASSERT_EQ(login.value("status", ""), "success") << login.dump();
    EXPECT_EQ(login["memberinfo"]["id"], reg["memberid"]);
    // The password differs only by a space at the end, so the login must compare it untrimmed.
    EXPECT_EQ(store.call("login", {{"username", "newbie"}, {"password", "pw "}})["status"], "fail");
    // Reads the database file directly, because the stored salt and hash are checked here and not
    // through an answer of the service.
    store::Connection conn(store.dbPath().string());
    // Joins the table to itself to get both members in one row: columns 0 to 2 are the new
    // member's salt, hash and iterations, 3 and 4 the demo member's salt and iterations.
    auto& st = conn.prepare(
        "SELECT n.pwd_salt, n.pwd_hash, n.pwd_iterations, d.pwd_salt, d.pwd_iterations FROM members n, "
        "members d "
        "WHERE n.username = 'newbie' AND d.username = 'somchai'");
    ASSERT_TRUE(st.step());
    EXPECT_NE(st.text(1), "pw");
    // The password must not be part of the stored text either, as it would be if it were kept with
    // something added around it.
    EXPECT_EQ(st.text(1).find("pw"), std::string::npos);
    // Salts must differ from member to member, or equal passwords would give equal hashes. The
    // iteration count below must be the same for both.
    EXPECT_NE(st.text(0), st.text(3));
    EXPECT_EQ(st.integer(2), st.integer(4));
    // Ends the open read, so this connection is not in the middle of a query while the server
    // handles the next registration.
    st.reset();
    // Registering the same username again is refused as taken.
    json again =
        store.call("regis_member", {{"idcard", "2212191030778"}, {"username", "newbie"}, {"password", "x"}});
    // The card number is a new one here, so only the username can be the cause, and the message
    // must be the one for that case.
    EXPECT_EQ(again.value("Message", ""), "user exist");
}

// Reads the text from the outbox table, where SendSMS files it, and logs in with the password
// found there.
TEST_F(StoreTest, SendSmsFilesATemporaryPasswordThatLogsIn) {
    ASSERT_EQ(store.call("SendSMS", {{"idcard", ""}, {"phone", "0898765432"}})["status"], "success");
    store::Connection conn(store.dbPath().string());
    auto& st = conn.prepare("SELECT message FROM sms_outbox WHERE phone = '0898765432'");
    ASSERT_TRUE(st.step());
    std::string message = st.text(0);
    std::string marker = "รหัสผ่านชั่วคราว ";
    auto at = message.find(marker);
    ASSERT_NE(at, std::string::npos) << message;
    // find and size both count bytes, so the Thai marker is skipped correctly although each of its
    // letters takes several bytes. The password is the 8 characters after it.
    std::string temporary = message.substr(at + marker.size(), 8);
    EXPECT_EQ(store.call("login", {{"username", "suda"}, {"password", temporary}})["status"], "success");
}

// The outbox texts sent to a phone, oldest first.
std::vector<std::string> outbox(const RunningStore& store, const std::string& phone) {
    // Opens a fresh connection on each call and closes it on return, so a test sees the texts as
    // they are now, including those blanked since the last call.
    store::Connection conn(store.dbPath().string());
    // The order by id matters to the callers: they take index 0, 1 or 2 as the first, second or
    // third text sent to this phone.
    auto& st = conn.prepare("SELECT message FROM sms_outbox WHERE phone = ?1 ORDER BY id");
    st.bind(1, phone);
    std::vector<std::string> texts;
    while (st.step()) texts.push_back(st.text(0));
    return texts;
}

// The temporary password an outbox text carries (the mark once it can no longer be used).
std::string passwordIn(const std::string& text) {
    const std::string marker = "รหัสผ่านชั่วคราว ";
    auto at = text.find(marker);
    // A text without the marker gives an empty string, which fails the callers' check for 8
    // characters.
    if (at == std::string::npos) return {};
    auto start = at + marker.size();
    // Takes everything up to the next space. If there is none, find returns npos, the length
    // becomes very large, and substr stops at the end of the text.
    return text.substr(start, text.find(' ', start) - start);
}

// Logs in as suda, who is member 6100002, so the tests below vary only the password.
json login(const RunningStore& store, const std::string& password) {
    return store.call("login", {{"username", "suda"}, {"password", password}});
}

// The card number is left empty, so the account is found by its phone alone.
const FieldList kSudasPhone = {{"idcard", ""}, {"phone", "0898765432"}};

// The order of the logins is the point: the own password is tried before the temporary one is used
// and again after, because that use is what replaces it.
TEST_F(StoreTest, RecoveryKeepsTheOwnPasswordUntilTheTemporaryOneIsUsed) {
    ASSERT_EQ(store.call("SendSMS", kSudasPhone)["status"], "success");
    auto texts = outbox(store, "0898765432");
    ASSERT_EQ(texts.size(), 1u);
    std::string temporary = passwordIn(texts[0]);
    ASSERT_EQ(temporary.size(), 8u) << texts[0];
    EXPECT_NE(texts[0].find("suda"), std::string::npos);
    // Knowing the phone number locks nobody out.
    EXPECT_EQ(login(store, "velora456")["status"], "success");
    // The temporary password logs in and becomes the password; it is blanked in the outbox.
    EXPECT_EQ(login(store, temporary)["status"], "success");
    EXPECT_EQ(login(store, "velora456")["status"], "fail");
    // Works a second time because it is now the member's ordinary password. Only the copy in the
    // outbox is blanked.
    EXPECT_EQ(login(store, temporary)["status"], "success");
    EXPECT_EQ(passwordIn(outbox(store, "0898765432")[0]), "********");
    // Once used, the temporary password is accepted as the old one here. Before its first use it
    // is not, as the refused changes in a later test show.
    json change = store.call(
        "change_pwd",
        {{"memberid", "6100002"}, {"oldpwd", temporary}, {"newpwd1", "mine"}, {"newpwd2", "mine"}});
    EXPECT_EQ(change["status"], "success");
    EXPECT_EQ(login(store, "mine")["status"], "success");
}

// Goes through the three endings in turn, each with its own text in the outbox: the first is
// replaced by a second request, the second expires, and the third ends when the member sets a
// password.
TEST_F(StoreTest, ATemporaryPasswordEndsWhenReplacedChangedOrExpired) {
    ASSERT_EQ(store.call("SendSMS", kSudasPhone)["status"], "success");
    ASSERT_EQ(store.call("SendSMS", kSudasPhone)["status"], "success");
    auto texts = outbox(store, "0898765432");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(passwordIn(texts[0]), "********");  // replaced by the second request
    std::string second = passwordIn(texts[1]);
    ASSERT_EQ(second.size(), 8u);

    // Expired: refused, and blanked by the next request of anyone.
    {
        // The braces close this connection before the next request reaches the server.
        store::Connection conn(store.dbPath().string());
        // Moves the expiry into the past instead of waiting for it. Without a WHERE clause it
        // applies to every reset on file.
        conn.exec("UPDATE password_resets SET expires = '2000-01-01 00:00:00'");
    }
    // The expiry is checked at login, so the password is refused even before its text has been
    // blanked.
    EXPECT_EQ(login(store, second)["status"], "fail");
    // This request is for another member's phone, yet it is the one that blanks the expired text.
    ASSERT_EQ(store.call("SendSMS", {{"idcard", ""}, {"phone", "0812345678"}})["status"], "success");
    EXPECT_EQ(passwordIn(outbox(store, "0898765432")[1]), "********");
    EXPECT_EQ(login(store, "velora456")["status"], "success");

    // A password the member sets ends the temporary one.
    ASSERT_EQ(store.call("SendSMS", kSudasPhone)["status"], "success");
    // Index 2 is the third text sent to this phone; the one just sent to the other number is not
    // in this list.
    std::string third = passwordIn(outbox(store, "0898765432")[2]);
    // Uses the member's own password as the old one while the third temporary password is still
    // unused.
    json change = store.call(
        "change_pwd",
        {{"memberid", "6100002"}, {"oldpwd", "velora456"}, {"newpwd1", "mine"}, {"newpwd2", "mine"}});
    ASSERT_EQ(change["status"], "success");
    EXPECT_EQ(login(store, third)["status"], "fail");
    EXPECT_EQ(passwordIn(outbox(store, "0898765432")[2]), "********");
}

// Tries every refusal first and checks afterwards, so a change slipped in by one of them would
// show in the logins at the end.
TEST_F(StoreTest, ARefusedPasswordChangeKeepsTheOwnAndTheTemporaryPassword) {
    ASSERT_EQ(store.call("SendSMS", kSudasPhone)["status"], "success");
    const std::string temporary = passwordIn(outbox(store, "0898765432")[0]);
    ASSERT_EQ(temporary.size(), 8u);
    // Holds plain pointers. The second row points into `temporary`, so that string must outlive
    // the array and stay unmodified.
    struct Refusal {
        const char* name;
        const char *oldpwd, *newpwd1, *newpwd2;
    };
    // Each row breaks one rule and is otherwise valid. The first old password differs from the
    // real one, velora456, only in its last digit.
    const Refusal refusals[] = {
        {"wrong old password", "velora455", "mine", "mine"},
        {"the unused temporary password as the old one", temporary.c_str(), "mine", "mine"},
        {"two different new passwords", "velora456", "mine", "mine2"},
        {"empty new passwords", "velora456", "", ""},
    };
    for (const Refusal& r : refusals) {
        // Adds the row's name to any failure reported in this round of the loop.
        SCOPED_TRACE(r.name);
        json change = store.call(
            "change_pwd",
            {{"memberid", "6100002"}, {"oldpwd", r.oldpwd}, {"newpwd1", r.newpwd1}, {"newpwd2", r.newpwd2}});
        EXPECT_EQ(change["status"], "fail");
    }
    // Neither "mine" nor the empty password, which the refused requests asked for, may have been
    // set.
    EXPECT_EQ(login(store, "mine")["status"], "fail");
    EXPECT_EQ(login(store, "")["status"], "fail");
    // The own password has to be tried before the temporary one below, since using that one would
    // replace it.
    EXPECT_EQ(login(store, "velora456")["status"], "success");
    // The text still shows the password itself and not the mark, so a refused change did not end
    // it.
    EXPECT_EQ(passwordIn(outbox(store, "0898765432")[0]), temporary);
    EXPECT_EQ(login(store, temporary)["status"], "success");
}

// An empty module lists every picture. The four named modules together must give the same number,
// so a picture filed under a further module would break the sum.
TEST_F(StoreTest, PictureListPointsBackAtThisServer) {
    json all = store.call("GetImageUrl", {{"module", ""}});
    ASSERT_TRUE(all.is_array());
    size_t listed = 0;
    // "midle" is spelled as the service expects it.
    for (const char* module : {"top", "midle", "icon", "intro"}) {
        json part = store.call("GetImageUrl", {{"module", module}});
        ASSERT_TRUE(part.is_array()) << module;
        listed += part.size();
    }
    EXPECT_EQ(all.size(), listed);
    for (const auto& r : all) {
        // rfind with position 0 can match only at the start, so this tests that the address begins
        // with this server's own base and a slash.
        EXPECT_EQ(r["url"].get<std::string>().rfind(store.base() + "/", 0), 0u) << r.dump();
        for (const char* key : {"id", "name", "detail"}) EXPECT_TRUE(r[key].is_string()) << key;
    }
}

TEST_F(StoreTest, PromotionListsEveryDeductionTypeWithTheFieldsTheAppReads) {
    json list = store.call("list_promotion_uses", {{"memberid", "6100001"}, {"remark", "test"}});
    ASSERT_TRUE(list.is_array());
    // Collects the distinct types over the whole list, because a type may occur in several
    // promotions and in any order.
    std::set<std::string> types;
    for (const auto& p : list) {
        types.insert(p["DiscountStampType"].get<std::string>());
        // The amounts must be JSON numbers, while the ids and dates in these answers are strings.
        EXPECT_TRUE(p["Exchange"].is_number());
        EXPECT_TRUE(p["CashFix"].is_number());
        EXPECT_TRUE(p["stop"]["date"].is_string());
        // The length is fixed at 26 characters, so a date sent in a shorter form fails even though
        // it is a string.
        EXPECT_EQ(p["stop"]["date"].get<std::string>().size(), 26u);
        EXPECT_EQ(p["url"].get<std::string>().rfind(store.base(), 0), 0u);
    }
    // The empty string is one of the types and must occur in the list like the others.
    for (const char* t : {"หักแสตมป์คงที่", "", "แปรผันตามจำนวนเท่าของยอดซื้อ", "หักทุกยอดซื้อครบ", "แลกของรางวัล"})
        EXPECT_TRUE(types.count(t)) << t;
    // Ended promotions are not offered, but the full list still has them.
    for (const auto& p : list) EXPECT_NE(p["id"], "109");
    bool endedListed = false;
    // Promotion 109 is the ended one. The flag is gathered over the whole list, so its position
    // does not matter, and finding it here shows that its absence above is a choice of
    // list_promotion_uses and not missing data.
    for (const auto& p : store.call("list_promotion")) endedListed |= p["id"] == "109";
    EXPECT_TRUE(endedListed);
}

}  // namespace
}  // namespace store_test
