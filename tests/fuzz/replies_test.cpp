// The reply fuzzer: hostile and mutated replies of every service the app reads, fed into
// the web-service call (whole and entry by entry, over the fake HTTP client and over a
// loopback connection) and into the scenes and pages that read them, on the whole app with
// its manual clock. A crash, a sanitizer report or a broken promise of the call layer (one
// callback per call, no record for an undecodable body) fails it.
//
//   VELORA_FUZZ_SECONDS  time for the whole program, shared out evenly among the targets,
//                        for mutated replies only (unset: the hand-written corpus and a
//                        short fixed number of mutated rounds per target, for the suite)
//   VELORA_FUZZ_SEED     the random seed (printed at the start; the same seed replays a run)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "../platform/support/loopback.h"
#include "app_fixture.h"
#include "class/arranger.h"
#include "class/myapp.h"
#include "engine/console.h"
#include "engine/curl_http.h"
#include "engine/fake_http.h"
#include "engine/files.h"
#include "engine/json_decode.h"
#include "engine/loop.h"
#include "engine/scanner.h"
#include "fuzz_rounds.h"
#include "lib/jvar.h"
#include "lib/lib_api.h"
#include "reply_mutator.h"

namespace velora::fuzz {
namespace {

using nlohmann::json;
using testing::AppFixture;

// ---- the web-service call itself ----

TEST(ReplyFuzz, WebServiceCallAnswersEveryReplyExactlyOnce) {
    const char* const services[] = {"login",
                                    "member_info",
                                    "GetStampSum",
                                    "GetStamp",
                                    "UsesStamp",
                                    "list_promotion_uses",
                                    "StampTransfer",
                                    "GiftVoucher",
                                    "GetImageUrl",
                                    "CheckVersion",
                                    "List_Coupon",
                                    "HistoryCouponUsed",
                                    "check_old_member",
                                    "regis_member"};
    eng::console::Capture console;  // the replies' dumps
    eng::ManualClock clock;
    eng::Loop loop(clock);
    eng::FakeHttpClient http(loop);
    int offline = 0, alerts = 0;
    Api api(http, "http://service.test/api/webservice.php",
            {[] {}, [&offline] { ++offline; },
             [&alerts](const std::string&, const std::string&, const std::string&) { ++alerts; }, nullptr});
    ReplySource source("web-service call");
    const Budget budget;
    while (source.nextRound(budget, kSuiteRounds * 20)) {
        console.clear();
        const std::string service = services[static_cast<std::size_t>(source.round()) % std::size(services)];
        int calls = 0;
        ApiReply got;
        // Every other pass over the services reads the replies entry by entry.
        const bool byEntry = (source.round() / static_cast<long>(std::size(services))) % 2 == 1;
        json entries = json::array();
        const auto done = [&](const ApiReply& reply) {
            ++calls;
            got = reply;
        };
        if (byEntry)
            api.apiCallEntries(
                service, Fields{{"memberid", std::string("6100001")}},
                [&](const json& e) { entries.push_back(e); }, done);
        else
            api.apiCall(service, Fields{{"memberid", std::string("6100001")}}, done);
        const WireReply reply = source.replyFor(service);
        const eng::FakeRequest* sent = http.findService(service, true);
        ASSERT_TRUE(sent);
        const int offlineBefore = offline, alertsBefore = alerts;
        if (reply.networkError)
            http.fail(sent->id);
        else
            http.answer(sent->id, reply.body, reply.status);
        loop.advance(1);
        ASSERT_EQ(calls, 1) << service << " round " << source.round();
        const json decoded = expectedDecoding(reply.body);
        if (reply.networkError) {
            EXPECT_EQ(got, localFailureRecord());
            EXPECT_EQ(offline, offlineBefore + 1);
        } else if (reply.body.empty() || decoded.is_discarded()) {
            EXPECT_FALSE(got.has_value()) << service << " round " << source.round();
            EXPECT_EQ(alerts, alertsBefore + 1);
        } else {
            ASSERT_TRUE(got.has_value()) << service << " round " << source.round();
            if (byEntry && decoded.is_array()) {
                EXPECT_EQ(*got, json::array());
                EXPECT_EQ(entries, decoded);
            } else {
                EXPECT_EQ(*got, decoded);
            }
            EXPECT_EQ(alerts, alertsBefore);
        }
    }
}

// The same replies over a real connection: the curl client against a loopback server
// that answers each call with the reply of the round (status, body, an HTML type for a
// page). A network failure is a server that closes the connection without answering.
TEST(ReplyFuzz, WebServiceCallOverALoopbackConnection) {
    std::mutex mutex;
    WireReply current;
    testing_support::LoopbackServer server;
    server.http().Post("/api/webservice.php", [&](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex);
        res.status = current.status;
        const bool html = current.body.find("<html") != std::string::npos;
        res.set_content(current.body, html ? "text/html" : "application/json");
    });
    server.start();

    eng::console::Capture console;
    testing_support::TempFolder data;
    eng::Files files(data.path());
    eng::SteadyClock clock;
    eng::Loop loop(clock);
    eng::CurlHttpClient http(loop, files);
    int offline = 0;
    Api api(http, server.url("/api/webservice.php"),
            {[] {}, [&offline] { ++offline; },
             [](const std::string&, const std::string&, const std::string&) {}, nullptr});
    const int closed = testing_support::closedPort();
    Api unreachable(http, "http://127.0.0.1:" + std::to_string(closed) + "/api/webservice.php",
                    {[] {}, [&offline] { ++offline; },
                     [](const std::string&, const std::string&, const std::string&) {}, nullptr});

    ReplySource source("web-service call over a connection");
    const Budget budget;
    while (source.nextRound(budget, kSuiteRounds * 5)) {
        console.clear();
        const WireReply reply = source.replyFor("member_info");
        {
            std::lock_guard lock(mutex);
            current = reply;
            if (current.status < 100) current.status = 200;
        }
        int calls = 0;
        ApiReply got;
        (reply.networkError ? unreachable : api)
            .member_info(Fields{{"memberid", std::string("6100001")}}, [&](const ApiReply& r) {
                ++calls;
                got = r;
            });
        ASSERT_TRUE(testing_support::runUntil(loop, [&] { return calls > 0; })) << "round " << source.round();
        loop.waitAndRun(0);  // a second answer would come now
        ASSERT_EQ(calls, 1) << "round " << source.round();
        if (reply.networkError) {
            EXPECT_EQ(got, localFailureRecord());
        }
        const json decoded = expectedDecoding(reply.body);
        if (!reply.networkError && !reply.body.empty() && !decoded.is_discarded()) {
            ASSERT_TRUE(got.has_value()) << "round " << source.round();
            EXPECT_EQ(*got, decoded) << "round " << source.round();
        } else if (!reply.networkError) {
            EXPECT_FALSE(got.has_value()) << "round " << source.round();
        }
    }
}

// ---- the app's own handlers ----

// Start-up: the picture list and the version check, then the splash and the login scene's
// slideshow list.
TEST(ReplyFuzz, StartUpAndVersionCheck) {
    ReplySource source("version check");
    const Budget budget;
    while (source.nextRound(budget, kSuiteRounds)) {
        AppFixture fx;
        fx.launch();
        answerEverything(fx, source);
        fx.advance(3000);
        answerEverything(fx, source);
        dismissAlerts(fx);
        fx.advance(3000);
        // A "success" without a numeric Staus leaves the blank start screen, as it should.
        EXPECT_TRUE(fx.scene().empty() || kAppScenes.count(fx.scene()))
            << "scene \"" << fx.scene() << "\" round " << source.round();
    }
}

// The login form: the login reply, then the member info and pictures a login fetches.
TEST(ReplyFuzz, Login) {
    ReplySource source("login");
    const Budget budget;
    std::unique_ptr<AppFixture> fx;
    while (source.nextRound(budget, kSuiteRounds)) {
        if (!fx || fx->scene() != "sclogin" || !fx->field("ชื่อผู้ใช้")) {
            fx.reset();  // one fixture at a time: each takes over the console
            fx = std::make_unique<AppFixture>();
            fx->launchToLogin();
        }
        if (!fx->field("ชื่อผู้ใช้")) continue;  // the form waits for a slideshow list
        fx->console.clear();                // a long run keeps no old dumps
        ASSERT_TRUE(fx->typeInto("ชื่อผู้ใช้", "somchai"));
        ASSERT_TRUE(fx->typeInto("รหัสผ่าน", "velora123"));
        fx->native.setKeyboardFocus(nullptr);
        fx->advance(300);
        fx->tap("เข้าสู่ระบบ");
        fx->advance(1);
        answerEverything(*fx, source);
        dismissAlerts(*fx);
        fx->advance(1500);
        answerEverything(*fx, source);
        dismissAlerts(*fx);
        EXPECT_TRUE(kAppScenes.count(fx->scene()))
            << "scene \"" << fx->scene() << "\" round " << source.round();
    }
}

// Password recovery: the SendSMS reply, on a scene the member stays on between requests.
TEST(ReplyFuzz, PasswordRecovery) {
    ReplySource source("password recovery");
    const Budget budget;
    std::unique_ptr<AppFixture> fx;
    while (source.nextRound(budget, kSuiteRounds)) {
        if (!fx || fx->scene() != "forgot_password") {
            fx.reset();  // one fixture at a time: each takes over the console
            fx = std::make_unique<AppFixture>();
            fx->launchToLogin();
            fx->tap("ลืมรหัสผ่าน?");
            fx->advance(301);
        }
        fx->console.clear();  // a long run keeps no old dumps
        ASSERT_TRUE(fx->typeInto("หมายเลขโทรศัพท์", "0898765432"));
        fx->native.setKeyboardFocus(nullptr);
        fx->advance(300);
        fx->tap("ขอรหัสผ่านใหม่");
        fx->advance(1);
        const bool wentOffline = answerEverything(*fx, source);
        // Every reply ends in an alert of the scene's own (under the call layer's, if any);
        // a network failure is the offline scene alone.
        EXPECT_EQ(fx->alert().has_value(), !wentOffline) << "round " << source.round();
        dismissAlerts(*fx);
        fx->advance(1000);
        EXPECT_TRUE(fx->scene() == "forgot_password" || fx->scene() == "offline")
            << "scene \"" << fx->scene() << "\" round " << source.round();
    }
}

// Registration: the old-member check, then, when it leads to the form, the sign-up.
TEST(ReplyFuzz, Registration) {
    ReplySource source("registration");
    const Budget budget;
    std::unique_ptr<AppFixture> fx;
    while (source.nextRound(budget, kSuiteRounds)) {
        if (!fx || fx->scene() != "register") {
            fx.reset();  // one fixture at a time: each takes over the console
            fx = std::make_unique<AppFixture>();
            fx->launchToLogin();
            fx->tap("สมัครสมาชิก");
            fx->advance(1);
            ASSERT_EQ(fx->scene(), "register");
        }
        fx->console.clear();
        fx->tap("สมัครสมาชิก");
        answerEverything(*fx, source);
        dismissAlerts(*fx);
        if (fx->scene() == "register_signup") {
            for (const char* f : {"ชื่อผู้ใช้", "รหัสผ่าน", "ยืนยันรหัสผ่าน"}) ASSERT_TRUE(fx->typeInto(f, "pw"));
            fx->native.setKeyboardFocus(nullptr);
            fx->advance(300);
            fx->tap("สมัครสมาชิก");
            answerEverything(*fx, source);
            dismissAlerts(*fx);
            fx->advance(500);
        }
        EXPECT_TRUE(kAppScenes.count(fx->scene()))
            << "scene \"" << fx->scene() << "\" round " << source.round();
    }
}

// A stored session: the main scene's member info, stamp balances, promotions and stamp
// pictures, and the dashboard's banners and news icons.
TEST(ReplyFuzz, MainSceneAndDashboard) {
    ReplySource source("main scene");
    const Budget budget;
    while (source.nextRound(budget, kSuiteRounds)) {
        AppFixture fx;
        fx.launchWithSession();
        answerEverything(fx, source);
        dismissAlerts(fx);
        fx.advance(5000);  // the banners' carousels turn
        answerEverything(fx, source);
        dismissAlerts(fx);
        fx.advance(1000);
        EXPECT_TRUE(kAppScenes.count(fx.scene()))
            << "scene \"" << fx.scene() << "\" round " << source.round();
    }
}

// The pages that read a reply, each visited again and again on one app, as a member going
// back and forth would.
class PageReplyFuzz : public ::testing::TestWithParam<const char*> {};

TEST_P(PageReplyFuzz, PageTakesAnyReply) {
    const std::string page = GetParam();
    ReplySource source(page);
    const Budget budget;
    AppFixture fx;
    eng::DesktopScanner scanner;
    fx.runtime.scanner = &scanner;
    fx.launch();
    myapp.MemberInfo.id = "6100001";
    myapp.StampID = "12";
    jvar = Jvar{};
    jvar.get_price = "150";
    jvar.qrperson = "ST000001";
    jvar.market_get_qr = "6100002";  // the merchant's customer code: a member id
    jvar.coupon_id = "201";          // the coupon group a list shows
    jvar.coupon_trans_id = "201";
    auto arranger = std::make_unique<Arranger>(*fx.app);
    fx.stage.root().insert(arranger->create("A_Stamp"));
    fx.advance(300);
    while (source.nextRound(budget, kSuiteRounds)) {
        fx.console.clear();  // a long run keeps no old dumps
        arranger->gotoPage(page);
        fx.advance(300);
        answerEverything(fx, source);
        dismissAlerts(fx);
        fx.advance(300);
        ASSERT_TRUE(arranger->currentPageId()) << "round " << source.round();
    }
    arranger->destroyAll();
}

INSTANTIATE_TEST_SUITE_P(Pages, PageReplyFuzz,
                         ::testing::Values("stampbook", "stampbook_detail", "stampchange",
                                           "stampchange_transfer", "create_qr_cut_stamp", "promotion_diary",
                                           "stampchange_confirm_barcode", "dashboard", "market_transfer",
                                           "shop", "market", "coupon", "coupon_trans", "coupon_multi",
                                           "coupon_sub", "coupon_trans_sub", "coupon_his"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace velora::fuzz
