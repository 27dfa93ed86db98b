// The web-service call: the request body rules, the two headers and the four reply rows.
#include <algorithm>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "engine/console.h"
#include "engine/fake_http.h"
#include "engine/loop.h"
#include "engine/percent_codec.h"
#include "lib/form_body.h"
#include "lib/json_read.h"
#include "lib/lib_api.h"
#include "lib/list_records.h"
#include "lib/print_r.h"
#include "lib/secret_fields.h"

namespace velora {
namespace {

using nlohmann::json;

// Runs one Api over a fake HTTP client. call() sends a request, which waits until the test answers
// or fails it through http; the hooks then write to `events` in the order they run, and the
// callback fills `callbacks` and `received`. Tests that loop over several replies clear `events`,
// and where they count callbacks also `callbacks`, at the start of each round.
class ApiCallTest : public ::testing::Test {
protected:
    // The last hook, which would take decoding off this thread, is null here, so this Api reads
    // even long lists in place. The hooks capture `this` and write to `events`, which is why that
    // member is declared before `api`.
    ApiCallTest()
        : loop(clock),
          http(loop),
          api(http, "http://service.test/api/webservice.php",
              Api::Hooks{[this] { events.push_back("hide indicator"); },
                         [this] { events.push_back("offline"); },
                         [this](const std::string& t, const std::string& m, const std::string& b) {
                             events.push_back("alert " + t + " | " + m + " | " + b);
                         },
                         nullptr}) {}

    // Sends `service` and records what the callback receives.
    void call(const std::string& service, Fields fields = {}) {
        // The reply is copied into `received`, so it can be read after the callback has returned.
        // It keeps its value until the next callback, even when `callbacks` is set back to 0.
        api.apiCall(service, std::move(fields), [this](const ApiReply& reply) {
            ++callbacks;
            received = reply;
        });
    }
    // Needs at least one request sent before: back() of an empty list is undefined.
    const eng::FakeRequest& last() { return http.requests().back(); }

    // Members are built in the order declared, and each of these uses an earlier one: the loop
    // takes the clock, the HTTP client the loop, and the Api the HTTP client. Reordering them
    // would hand over objects not yet built.
    eng::ManualClock clock;
    eng::Loop loop;
    eng::FakeHttpClient http;
    std::vector<std::string> events;
    Api api;
    int callbacks = 0;
    ApiReply received;
};

TEST_F(ApiCallTest, RequestIsAFormPostWithTheTwoHeaders) {
    call("member_info", {{"memberid", "M001"}});
    const auto& r = last().request;
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, "http://service.test/api/webservice.php");
    EXPECT_EQ(eng::findHeader(r.headers, "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(eng::findHeader(r.headers, "Accept-Language"), "en-US");
    // The service name is added after the caller's fields, and every pair ends in "&", the last
    // one included.
    EXPECT_EQ(r.body, "memberid=M001&service=member_info&");
    EXPECT_EQ(callbacks, 0);  // nothing before the reply
}

// Encodes fields of several kinds, checks the raw bytes of the body, then parses the body again
// and compares names, values and order with what was set.
TEST_F(ApiCallTest, BodyRoundTripsAwkwardValuesAndLeavesAbsentFieldsOut) {
    // Separators, a plus, a percent sign, Thai text and a line break: left bare, some of these
    // would split a pair or decode to something else. They become the fields f0 to f7.
    const std::string awkward[] = {"a&b",           "x=y",         "1+1", "100%",
                                   "ภาษาไทย ทดสอบ", "a b&c=d+e%f", "",    "line\nbreak"};
    Fields fields;
    int n = 0;
    for (const auto& v : awkward) fields.set("f" + std::to_string(n++), v);
    // A field without a value can be given as nullopt or as an empty optional; either way its name
    // must not appear in the body at all.
    fields.set("gone", std::nullopt);
    fields.set("missing", std::optional<std::string>{});
    fields.set("amount", 250);
    fields.set("price", 12.5);
    fields.set("zero", 0.0);
    // Field names are encoded like values: a bare "&" or "=" in this one would break the pair
    // apart.
    fields.set("名前&=", "key too");
    call("UsesStamp", fields);

    const std::string& body = last().request.body;
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.back(), '&');
    EXPECT_EQ(body.find("gone"), std::string::npos);
    EXPECT_EQ(body.find("missing"), std::string::npos);
    // The cast to unsigned char matters: isalnum is undefined for negative values, which a byte of
    // Thai text would be where char is signed.
    for (char c : body)  // only the separators are bare
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                    std::string("%+&=*-._").find(c) != std::string::npos)
            << c;

    // Built in the order the fields were set, with `service` at the end, since parseFormBody's
    // result is compared as an ordered list. Starting `n` at 0 again gives the same names f0 to
    // f7.
    std::vector<std::pair<std::string, std::string>> expected;
    n = 0;
    for (const auto& v : awkward) expected.emplace_back("f" + std::to_string(n++), v);
    expected.emplace_back("amount", "250");
    expected.emplace_back("price", "12.5");
    expected.emplace_back("zero", "0");
    expected.emplace_back("名前&=", "key too");
    expected.emplace_back("service", "UsesStamp");
    EXPECT_EQ(eng::parseFormBody(body), expected);
}

// Numbers are written without an exponent whatever their size: 1e21, too large for a 64-bit
// integer, gets its 21 zeros, and 1.5e-7 becomes 0.00000015. Not-a-number has no decimal form and
// gives no text.
TEST(PlainDecimal, NumbersInPlainDecimal) {
    EXPECT_EQ(plainDecimal(std::int64_t{999999}), "999999");
    EXPECT_EQ(plainDecimal(1e6), "1000000");
    EXPECT_EQ(plainDecimal(0.1), "0.1");
    EXPECT_EQ(plainDecimal(-2.5), "-2.5");
    EXPECT_EQ(plainDecimal(1e21), "1000000000000000000000");
    EXPECT_EQ(plainDecimal(1.5e-7), "0.00000015");
    EXPECT_EQ(plainDecimal(std::nan("")), std::nullopt);
}

// With no HTTP exchange the caller still gets a record, {"status":"fail"}, made on this side, and
// no alert is raised. An undecodable reply is the opposite: an alert, and no record.
TEST_F(ApiCallTest, NetworkFailureGoesOfflineAndHandsTheLocalFailureRecord) {
    call("GetStampSum", {{"memberid", "1"}});
    ASSERT_TRUE(http.fail(last().id));
    // Compares order as well as content: the indicator is hidden before the offline scene is asked
    // for.
    EXPECT_EQ(events, (std::vector<std::string>{"hide indicator", "offline"}));
    EXPECT_EQ(callbacks, 1);
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, (json{{"status", "fail"}}));
}

TEST_F(ApiCallTest, UndecodableReplyShowsTheAlertAndHandsNoRecord) {
    // A page of HTML, nothing at all, and JSON that breaks off after a key.
    for (std::string body : {"<html>Server Error</html>", "", "{\"status\": "}) {
        SCOPED_TRACE(body);
        events.clear();
        callbacks = 0;
        eng::console::Capture capture;
        call("GetImageUrl");
        // The empty body comes with status 200 and the other two with 500, yet the outcome
        // expected is the same: what counts is whether the body decodes.
        ASSERT_TRUE(http.answer(last().id, body, body.empty() ? 200 : 500));
        EXPECT_EQ(events,
                  (std::vector<std::string>{"alert รับข้อมูลผิดพลาด | เกิดปัญหาระหว่างการรับขอมูลของ GetImageUrl | ok",
                                            "hide indicator"}));
        EXPECT_EQ(callbacks, 1);
        EXPECT_FALSE(received);
        // The end line closes the console output of a failed decoding too.
        EXPECT_EQ(capture.lines().back(), apiEndLine("GetImageUrl"));
    }
}

TEST_F(ApiCallTest, RepliesPastALimitAreUndecodableAndTheConsoleSaysWhichLimit) {
    // A low limit keeps the test bodies short while still passing it.
    http.setMaxBodyBytes(1000);
    struct Case {
        std::string body;
        const char* says;
    };
    // Each body breaks one limit alone. The 500 nested lists make exactly 1000 bytes, which is not
    // over the size limit, so depth must be what stops them. The second is a valid empty list
    // padded to 1202 bytes, so only its size can be at fault.
    const std::vector<Case> cases = {
        {std::string(500, '[') + std::string(500, ']'), "nested deeper than 64 levels"},
        {"[" + std::string(1200, ' ') + "]", "reply larger than 1000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        events.clear();
        callbacks = 0;
        eng::console::Capture capture;
        call("CheckVersion");
        ASSERT_TRUE(http.answer(last().id, c.body));
        // An HTTP exchange took place: the alert of an undecodable reply, not the offline scene.
        EXPECT_EQ(events,
                  (std::vector<std::string>{
                      "alert รับข้อมูลผิดพลาด | เกิดปัญหาระหว่างการรับขอมูลของ CheckVersion | ok", "hide indicator"}));
        EXPECT_EQ(callbacks, 1);
        EXPECT_FALSE(received);
        EXPECT_TRUE(capture.contains(std::string("Reply of CheckVersion not decoded: ") + c.says));
        EXPECT_EQ(capture.lines().back(), apiEndLine("CheckVersion"));
    }
    // A long undecodable body is shown cut short, on lines of its own.
    eng::console::Capture capture;
    call("login");
    // At 912 bytes this stays under the size limit and fails as bad JSON. The line break inside it
    // must not put "forged line" on the console as if it were a line of the program's own.
    ASSERT_TRUE(http.answer(last().id, std::string(900, '<') + "\nforged line"));
    for (const auto& line : capture.lines()) {
        // Bounds each line's length and shows that no captured line still holds a line break.
        EXPECT_LE(line.size(), 2100u);
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

// Valid JSON of any shape reaches the callback as it came, misspelled names included. Among these
// bodies, only the object with an `error` and no `status` hides the indicator.
TEST_F(ApiCallTest, DecodedRepliesReachTheCallbackUnchanged) {
    struct Case {
        const char* body;
        bool hidesIndicator;
    };
    for (Case c : {Case{R"({"status":"success","Staus":1})", false}, Case{R"({"status":"fail"})", false},
                   Case{"{}", false}, Case{"[]", false}, Case{R"([{"id":"1","status":"used"}])", false},
                   Case{R"({"error":"bad memberid"})", true}, Case{"null", false}}) {
        SCOPED_TRACE(c.body);
        events.clear();
        eng::console::Capture capture;
        call("login");
        ASSERT_TRUE(http.answer(last().id, c.body));
        // This holds for the body "null" too: the reply is then present and holds a JSON null,
        // which is not the same as the missing record of a failed decoding.
        ASSERT_TRUE(received);
        EXPECT_EQ(*received, json::parse(c.body));
        EXPECT_EQ(events.size(), c.hidesIndicator ? 1u : 0u);
        // The dump comes first, then the end line.
        auto dump = print_r_lines(json::parse(c.body));
        // One line more than the dump, so nothing besides the end line is printed.
        ASSERT_EQ(capture.lines().size(), dump.size() + 1);
        // Spells the end line out in full, where other tests compare with apiEndLine(); a change
        // to its wording shows up here.
        EXPECT_EQ(capture.lines().back(),
                  ":::::::::::::::::::::::::"
                  " END API - login "
                  ":::::::::::::::::::::::::");
    }
}

// Names the service each method sends. SetVersion sends "SetVersions", with an "s" the method
// lacks, and the login without a token leaves that field out of its body.
TEST_F(ApiCallTest, NamedOperationsSendTheirServiceNames) {
    Fields none;
    auto cb = [](const ApiReply&) {};
    api.SetVersion(none, cb);
    EXPECT_EQ(last().field("service"), "SetVersions");
    api.login({{"username", "u"}, {"password", "p"}, {"token", std::optional<std::string>{}}}, cb);
    EXPECT_EQ(last().request.body, "username=u&password=p&service=login&");
    api.CheckVersion({{"versions", "4.1.1"}}, cb);
    EXPECT_EQ(last().field("service"), "CheckVersion");
    EXPECT_EQ(last().field("versions"), "4.1.1");
    api.GetImageTitle(none, cb);
    EXPECT_EQ(last().field("service"), "GetImageTitle");
}

// The guard belongs to an owner destroyed before the request fails. The callback is then skipped,
// as what it uses may be gone, while the hooks still run.
TEST_F(ApiCallTest, CallerGoneSkipsTheCallbackButNotTheOfflineScene) {
    auto owner = std::make_unique<eng::Lifetime>();
    api.GetImageUrl(
        {{"module", ""}}, [this](const ApiReply&) { ++callbacks; }, owner->guard());
    owner.reset();
    http.fail(last().id);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"hide indicator", "offline"}));
}

// The values of password fields never reach the console, however a reply repeats them;
// the caller still receives the reply as it came.
TEST_F(ApiCallTest, PasswordValuesNeverReachTheConsole) {
    // Holds characters that form encoding changes, so its raw and encoded spellings differ and
    // each has to be masked on its own.
    const std::string secret = "s3cr&t=ไทย+%";
    // The same text in its form-encoded spelling, for a reply that quotes the request body back.
    const std::string encoded = "s3cr%26t%3D%E0%B9%84%E0%B8%97%E0%B8%A2%2B%25";
    // Repeats the value inside a sentence, in a nested list and as a field name. The reply's own
    // `password` field holds a different text, which must be masked because of the name it stands
    // under.
    const json echo = {{"status", "fail"},
                       {"password", "the server's own text"},
                       {"Message", "wrong password " + secret},
                       {"request", {{"echo", json::array({secret, 42})}, {secret, 1}}}};
    struct Case {
        const char* service;
        Fields fields;
        std::string body;
    };
    // The second body is not JSON, so masking must also work on the raw text shown for an
    // undecodable reply. In the last, the number 5678 equals a new password and 91234 contains the
    // old one, 1234: numbers and parts of values are covered as well.
    const std::vector<Case> cases = {
        {"login", {{"username", "somchai"}, {"password", secret}}, echo.dump()},
        {"regis_member",
         {{"username", "new"}, {"password", secret}},
         "<b>Warning</b> body: password=" + encoded},
        {"change_pwd",
         {{"memberid", "1"}, {"oldpwd", secret}, {"newpwd1", secret + "2"}, {"newpwd2", secret + "2"}},
         echo.dump()},
        {"change_pwd",
         {{"oldpwd", "1234"}, {"newpwd1", "5678"}},
         R"({"status":"fail","pin":5678,"id":91234})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        eng::console::Capture capture;
        call(c.service, c.fields);
        ASSERT_TRUE(http.answer(last().id, c.body));
        EXPECT_TRUE(capture.contains(kSecretMask));
        EXPECT_TRUE(capture.contains(apiEndLine(c.service)));
        for (const auto& line : capture.lines()) {
            for (const auto& [name, value] : c.fields.items()) {
                // Only values sent under a secret name are looked for; the user name, for one, may
                // be printed.
                if (!SecretFields::isSecretName(name)) continue;
                EXPECT_EQ(line.find(*value.wireText()), std::string::npos) << line;
                EXPECT_EQ(line.find(eng::formEncode(*value.wireText())), std::string::npos) << line;
            }
            EXPECT_EQ(line.find("the server's own text"), std::string::npos) << line;
        }
        // The HTML body leaves no record. For the others the caller's copy must equal the body, so
        // masking touches the console text and not the reply itself.
        if (received) {
            EXPECT_EQ(*received, json::parse(c.body));
        }
    }
    // Other fields, and empty passwords, leave the dump as it was.
    eng::console::Capture capture;
    call("login", {{"username", "somchai"}, {"password", ""}});
    ASSERT_TRUE(http.answer(last().id, R"({"status":"fail","username":"somchai"})"));
    EXPECT_EQ(capture.lines(), [] {
        auto lines = print_r_lines(json{{"status", "fail"}, {"username", "somchai"}});
        lines.push_back(apiEndLine("login"));
        return lines;
    }());
}

// A reply read entry by entry leaves the same console lines and the same alert as a whole
// reply; a list arrives as its entries and then an empty list, anything else as itself.
TEST_F(ApiCallTest, EntryByEntryReadingKeepsTheDumpAlertAndOutcomeOfTheWholeReply) {
    // 250 entries are more than the hundred a dump shows, so the shortened form of the dump is
    // compared too.
    json longList = json::array();
    for (int i = 0; i < 250; ++i)
        longList.push_back({{"DocNo", "D" + std::to_string(i)}, {"dates", {{"n", i}}}});
    // Lists, a lone object, HTML, a list cut off at 3000 bytes after many good entries, and lists
    // nested 100 deep, past the limit of 64.
    for (const std::string& body :
         {longList.dump(), std::string(R"([{"id":"1"},"x",[2]])"), std::string("[]"),
          std::string(R"({"error":"bad memberid"})"), std::string("<html>Error</html>"),
          longList.dump().substr(0, 3000), std::string(100, '[') + std::string(100, ']')}) {
        SCOPED_TRACE(body.substr(0, 60));
        std::vector<std::string> wholeEvents, wholeLines;
        {
            // The block ends the first capture before the second begins, so the lines of the two
            // readings are kept apart.
            events.clear();
            eng::console::Capture capture;
            call("GetStamp");
            ASSERT_TRUE(http.answer(last().id, body));
            wholeEvents = events;
            wholeLines = capture.lines();
        }
        // The reply read whole is the model for the second reading; a copy is kept under a name of
        // its own.
        const ApiReply whole = received;
        events.clear();
        eng::console::Capture capture;
        json entries = json::array();
        int done = 0;
        ApiReply got;
        api.apiCallEntries(
            "GetStamp", {}, [&](const json& e) { entries.push_back(e); },
            [&](const ApiReply& reply) {
                ++done;
                got = reply;
            });
        ASSERT_TRUE(http.answer(last().id, body));
        EXPECT_EQ(done, 1);
        EXPECT_EQ(events, wholeEvents);
        EXPECT_EQ(capture.lines(), wholeLines);
        // Must hold before the values are compared, as the code below reads `*got` on the strength
        // of `whole` having a value.
        ASSERT_EQ(got.has_value(), whole.has_value());
        // For a list, the entries gathered one by one must add up to the whole list, and the end
        // brings an empty one. A reply that is not a list comes at the end as it is, with no entry
        // before it.
        if (whole && whole->is_array()) {
            EXPECT_EQ(*got, json::array());
            EXPECT_EQ(entries, *whole);
        } else if (whole) {
            EXPECT_EQ(*got, *whole);
            EXPECT_EQ(entries, json::array());
        }
    }
    // A caller gone before the reply gets neither entries nor the end.
    auto owner = std::make_unique<eng::Lifetime>();
    int heard = 0;
    api.apiCallEntries(
        "GetStamp", {}, [&](const json&) { ++heard; }, [&](const ApiReply&) { ++heard; }, owner->guard());
    owner.reset();
    ASSERT_TRUE(http.answer(last().id, longList.dump()));
    EXPECT_EQ(heard, 0);
}

// A long list is decoded on the loop's helper thread: its entries, the dump, the alert and
// the outcome are those of the same reply read in place; nothing is handed over before the
// loop takes it back, and a caller gone meanwhile hears nothing.
TEST_F(ApiCallTest, ALongListDecodedAsideEndsAsTheSameListReadInPlace) {
    // A second Api on the same HTTP client. Its hooks write the same events as the fixture's, so
    // the two can be compared directly; the difference is the last hook, which gives the decoding
    // to the loop.
    Api aside(
        http, "http://service.test/api/webservice.php",
        Api::Hooks{[this] { events.push_back("hide indicator"); }, [this] { events.push_back("offline"); },
                   [this](const std::string& t, const std::string& m, const std::string& b) {
                       events.push_back("alert " + t + " | " + m + " | " + b);
                   },
                   [this](std::function<void(const Api::Hooks::HandBack&)> work, std::function<void()> done) {
                       loop.runAside(std::move(work), std::move(done));
                   }});
    // Each entry takes about 70 bytes, so 6000 of them make some 419,000: enough for the cut at
    // 280,000 below to fall inside the list.
    json longList = json::array();
    for (int i = 0; i < 6000; ++i)
        longList.push_back({{"DocNo", "D" + std::to_string(i)}, {"detail", std::string(40, 'x')}});
    const std::string whole = longList.dump();
    ASSERT_GE(whole.size(), 300'000u);
    // A whole list, a list cut off in the middle, and a small object behind 300,000 spaces, which
    // is long by size without being a list.
    for (const std::string& body :
         {whole, whole.substr(0, 280'000), std::string(300'000, ' ') + "{\"error\":\"x\"}"}) {
        SCOPED_TRACE(body.substr(body.size() - 20));
        std::vector<std::vector<std::string>> lines, seen;
        std::vector<json> lists;
        std::vector<ApiReply> outcomes;
        // Reads in place first and aside second, so index 0 of the vectors below is the model and
        // index 1 the reading under test. The loop variable hides the fixture's `api`, hence
        // `this->api`.
        for (Api* api : {&this->api, &aside}) {
            events.clear();
            eng::console::Capture capture;
            json entries = json::array();
            int done = 0;
            ApiReply got;
            api->apiCallEntries(
                "GetStamp", {}, [&](const json& e) { entries.push_back(e); },
                [&](const ApiReply& reply) {
                    ++done;
                    got = reply;
                });
            ASSERT_TRUE(http.answer(last().id, body));
            if (api == &aside) {
                // The answer alone has no visible effect yet: no outcome and no console line.
                // Advancing the loop by 0 brings the finished work back to this thread.
                EXPECT_EQ(done, 0);
                EXPECT_TRUE(capture.lines().empty());
                loop.advance(0);
            }
            EXPECT_EQ(done, 1);
            lines.push_back(capture.lines());
            seen.push_back(events);
            lists.push_back(entries);
            outcomes.push_back(got);
        }
        // Console lines, events, entries and outcome are compared one by one, so a failure names
        // what differs.
        EXPECT_EQ(lines[1], lines[0]);
        EXPECT_EQ(seen[1], seen[0]);
        EXPECT_EQ(lists[1], lists[0]);
        EXPECT_EQ(outcomes[1], outcomes[0]);
    }
    auto owner = std::make_unique<eng::Lifetime>();
    int heard = 0;
    aside.apiCallEntries(
        "GetStamp", {}, [&](const json&) { ++heard; }, [&](const ApiReply&) { ++heard; }, owner->guard());
    owner.reset();
    ASSERT_TRUE(http.answer(last().id, whole));
    // Gives the finished work its chance to report; without this the count of 0 would prove
    // nothing.
    loop.advance(0);
    EXPECT_EQ(heard, 0);
}

// A long list read for a page: its first records are handed back to the event thread while
// the rest is read (once, as soon as Api::kFirstEntries of them are in), the whole list then
// reaches `done` once; a list broken off after them, or anything but a list, ends in no
// records with the alert of today; a page gone after its first rows hears nothing more.
TEST_F(ApiCallTest, ALongListsFirstRecordsAreHandedBackWhileTheRestIsRead) {
    // Holds the work and its completion instead of running them, so the test itself decides when
    // each part happens.
    struct Job {
        std::function<void(const Api::Hooks::HandBack&)> work;
        std::function<void()> done;
    };
    std::vector<Job> jobs;
    Api aside(
        http, "http://service.test/api/webservice.php",
        Api::Hooks{[] {}, [] {},
                   [this](const std::string& t, const std::string&, const std::string&) {
                       events.push_back("alert " + t);
                   },
                   [&](std::function<void(const Api::Hooks::HandBack&)> work, std::function<void()> done) {
                       jobs.push_back({std::move(work), std::move(done)});
                   }});
    json longList = json::array();
    for (int i = 0; i < 6000; ++i)
        longList.push_back({{"id", "D" + std::to_string(i)}, {"detail", std::string(40, 'x')}});
    const std::string whole = longList.dump();
    // What the first hand-back looks like in `events`: a count of 64, then the first and last id.
    const std::string first = "first 64 D0..D63";
    struct Case {
        std::string body;
        bool leavesAfterFirstRows;
        std::vector<std::string> heard;
    };
    // A whole list gives its first 64 records and then all 6000. Cut off at 280,000 bytes, it has
    // already given the first 64, so the alert and "done none" follow them. An object that is not
    // a list gives no first records, and a page that leaves after them does not hear the end.
    const Case cases[] = {
        {whole, false, {first, "done 6000 D0..D5999"}},
        {whole.substr(0, 280'000), false, {first, "alert รับข้อมูลผิดพลาด", "done none"}},
        {std::string(300'000, ' ') + R"({"status":"fail"})", false, {"done none"}},
        {whole, true, {first}},
    };
    // Shortens a list of ids to its count and its two ends, so ids D0 to D63 read "64 D0..D63".
    // With no ids it gives the count alone, as front() and back() need an element.
    const auto span = [](const std::vector<std::string>& ids) {
        return std::to_string(ids.size()) + (ids.empty() ? "" : " " + ids.front() + ".." + ids.back());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(c.body.size() - 20) + (c.leavesAfterFirstRows ? " (page left)" : ""));
        jobs.clear();
        events.clear();
        eng::console::Capture capture;
        auto page = std::make_unique<eng::Lifetime>();
        // The callables are, in order, the one that turns an entry into a record, the one told the
        // end, and, after the guard, the one given the first records.
        readRecords<std::string>(
            aside, "GetStamp", {}, [](const json& entry) { return jr::asText(entry, "id").value_or("-"); },
            [&](std::optional<std::vector<std::string>> records) {
                events.push_back(records ? "done " + span(*records) : "done none");
            },
            page->guard(),
            [&](std::vector<std::string> records) { events.push_back("first " + span(records)); });
        ASSERT_TRUE(http.answer(last().id, c.body));
        ASSERT_EQ(jobs.size(), 1u);
        // The work runs off this thread; what it hands back waits for this thread to run it.
        std::vector<std::function<void()>> handedBack;
        std::thread helper(
            [&] { jobs[0].work([&](std::function<void()> fn) { handedBack.push_back(fn); }); });
        // The helper writes to `handedBack` and this thread reads it after join(), so the two
        // never touch it at once and no lock is needed.
        helper.join();
        // The work has run to its end, yet the page has been told nothing: the first records wait
        // to be run on this thread, and even the alert waits for `done`.
        EXPECT_TRUE(events.empty());
        for (auto& fn : handedBack) fn();
        // The page goes between its first records and the end, the moment at which its guard has
        // to hold back the rest.
        if (c.leavesAfterFirstRows) page.reset();
        jobs[0].done();
        EXPECT_EQ(events, c.heard);
    }
}

// A list page's reading: each entry becomes its record in the reply's order; anything but
// a list, a list broken off midway (its first entries already read) or no reply at all
// gives no records.
TEST_F(ApiCallTest, RecordsAreTheListsEntriesOrNoneAtAll) {
    struct Case {
        std::string body;
        std::optional<std::vector<std::string>> records;
    };
    // Ids come out as text, so the number 2 gives "2", and an entry without an id, or one that is
    // plain text, gives the "-" of the converter below. An empty list is an answer with no records
    // in it; nullopt means there was no usable list, even where two entries had been read before
    // the break.
    const Case cases[] = {
        {R"([{"id":"1"},{"id":2},{"name":"x"},"text"])", std::vector<std::string>{"1", "2", "-", "-"}},
        {"[]", std::vector<std::string>{}},
        {R"({"status":"fail","error":"no coupons"})", std::nullopt},
        {R"([{"id":"1"},{"id":"2"},{"id":)", std::nullopt},
        {"<html>Error</html>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        int done = 0;
        std::optional<std::vector<std::string>> got;
        readRecords<std::string>(
            api, "List_Coupon", {}, [](const json& entry) { return jr::asText(entry, "id").value_or("-"); },
            [&](std::optional<std::vector<std::string>> records) {
                ++done;
                got = std::move(records);
            });
        ASSERT_TRUE(http.answer(last().id, c.body));
        // The end is reported once for each reply, whether or not it held a list.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(got, c.records);
    }
    int done = 0;
    readRecords<std::string>(
        api, "List_Coupon", {}, [](const json&) { return std::string(); },
        [&](std::optional<std::vector<std::string>> records) {
            ++done;
            // The failure record made for a lost connection is an object, not a list, so it too
            // ends in no records.
            EXPECT_FALSE(records);
        });
    ASSERT_TRUE(http.fail(last().id));
    EXPECT_EQ(done, 1);
}

TEST(PrintR, DumpFormat) {
    // The members come out in the order of their names, since nlohmann::json keeps objects sorted,
    // and not in the order written here.
    auto lines = print_r_lines(json::parse(
        R"({"status":"success","count":3,"ok":true,"memberinfo":{"id":"M1","name":"สมชาย"},"list":[1,"two"]})"));
    // Records and lists share one running number, given as they are met: 1 for the whole, 2 for
    // the list, 3 for memberinfo. The content of `list` is indented by 2 + 4 + 8 = 14 and that of
    // `memberinfo` by 2 + 10 + 8 = 20, each closing brace by two less. List entries count from 1,
    // and an empty line ends the dump.
    std::vector<std::string> expected = {
        "record#1 {",
        "  [count] => 3",
        "  [list] => list#2 {",
        "              [1] => 1",  // two, then the name's length plus eight
        "              [2] => \"two\"",
        "            }",
        "  [memberinfo] => record#3 {",
        "                    [id] => \"M1\"",
        "                    [name] => \"สมชาย\"",
        "                  }",
        "  [ok] => true",
        "  [status] => \"success\"",
        "}",
        "",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(print_r_lines(json("text")), (std::vector<std::string>{"  \"text\"", ""}));
}

TEST(PrintR, HostileNestingAndNamesStayBounded) {
    // Two hundred thousand nested lists: a 400 KB reply that once took gigabytes and the stack.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    auto lines = print_r_lines(json::parse(deep));
    // The dump has to stop going deeper long before the real depth, marking the place with "{ ...
    // }".
    ASSERT_LT(lines.size(), 40u);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("{ ... }") != std::string::npos; }));
    // The indent grows with each level, so a limit on the lines' number alone would not keep their
    // length down.
    for (const auto& line : lines) EXPECT_LT(line.size(), 16 * 80u);

    // A megabyte-long field name is printed once, not as the indent of every line below it.
    json wide = json::object();
    // The name is 1,048,576 bytes long and the limit below is 2,097,152, so there is room for one
    // copy of it and not for two. Used as the indent of the three entries, it would go far past
    // that.
    wide[std::string(1 << 20, 'k')] = json::array({1, 2, 3});
    std::size_t total = 0;
    for (const auto& line : print_r_lines(wide)) total += line.size();
    EXPECT_LT(total, 2u << 20);
}

TEST(PrintR, LongListsShowTheirFirstHundredEntriesAndHowManyMore) {
    json list = json::array();
    // Each entry is a record of one field and takes three lines: its opening, the field and its
    // closing brace.
    for (int i = 0; i < 10000; ++i) list.push_back({{"DocNo", "D" + std::to_string(i)}});
    const auto lines = print_r_lines(list);
    ASSERT_LT(lines.size(), 400u);
    EXPECT_EQ(lines[1], "  [1] => record#2 {");
    // The list itself has number 1, so entry 1 is record#2 and entry 100 is record#101.
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "  [100] => record#101 {") != lines.end());
    // 10000 entries less the 100 shown leaves 9900. This line stands third from the end, before
    // the closing brace and the empty line.
    EXPECT_EQ(lines[lines.size() - 3], "  ... 9900 more");
    EXPECT_EQ(lines[lines.size() - 2], "}");
    // A hundred is shown whole.
    const json hundred(list.begin(), list.begin() + 100);
    // One opening line, 100 entries of three lines, then the brace and the empty line: 303, with
    // no "more" line at exactly a hundred.
    EXPECT_EQ(print_r_lines(hundred).size(), 1 + 100 * 3 + 2u);
}

}  // namespace
}  // namespace velora
