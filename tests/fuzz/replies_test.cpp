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
#include "lib/jvar.h"
#include "lib/lib_api.h"
#include "reply_mutator.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELORA_FUZZ_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELORA_FUZZ_SANITIZED 1
#endif
#endif
#ifdef VELORA_FUZZ_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace velora::fuzz {
namespace {

using nlohmann::json;
using testing::AppFixture;

// ---- the run's settings ----

std::uint64_t runSeed() {
    static const std::uint64_t seed = []() -> std::uint64_t {
        if (const char* s = std::getenv("VELORA_FUZZ_SEED")) return std::strtoull(s, nullptr, 10);
        if (std::getenv("VELORA_FUZZ_SECONDS"))
            return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        return 20261223;  // the suite runs the same replies every time
    }();
    return seed;
}

// How long one target runs: its share of VELORA_FUZZ_SECONDS, or a fixed number of rounds.
class Budget {
public:
    Budget() {
        if (const char* s = std::getenv("VELORA_FUZZ_SECONDS")) {
            const int targets = std::max(1, ::testing::UnitTest::GetInstance()->test_to_run_count());
            seconds_ = std::atof(s) / targets;
        }
        start_ = std::chrono::steady_clock::now();
    }
    bool timed() const { return seconds_ > 0; }
    // False once the target has had its time (or its rounds).
    bool more(long round, long fixedRounds) const {
        if (!timed()) return round < fixedRounds;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() < seconds_;
    }

private:
    double seconds_ = 0;
    std::chrono::steady_clock::time_point start_;
};

// ---- what was fed last, for a sanitizer report ----

struct LastFed {
    std::string target;
    std::string service;
    long round = 0;
    WireReply reply;
};
LastFed lastFed;

[[maybe_unused]] void reportLastFed() {  // called only by a sanitizer
    std::fprintf(stderr, "\nreply fuzzer: target %s, round %ld, seed %llu (VELORA_FUZZ_SEED replays it)\n",
                 lastFed.target.c_str(), lastFed.round, static_cast<unsigned long long>(runSeed()));
    std::fprintf(stderr, "reply fuzzer: last reply (service %s, HTTP %d%s, %zu bytes) written to %s\n",
                 lastFed.service.c_str(), lastFed.reply.status,
                 lastFed.reply.networkError ? ", network failure" : "", lastFed.reply.body.size(),
                 "fuzz-last-reply.bin");
    std::ofstream("fuzz-last-reply.bin", std::ios::binary) << lastFed.reply.body;
}

struct ReportOnDeath {
    ReportOnDeath() {
#ifdef VELORA_FUZZ_SANITIZED
        __sanitizer_set_death_callback(reportLastFed);
#endif
        std::cerr << "reply fuzzer: seed " << runSeed() << "\n";
    }
};
const ReportOnDeath reportOnDeath;

// ---- the replies of one target: the corpus first, then mutations ----

class ReplySource {
public:
    explicit ReplySource(std::string target)
        : target_(std::move(target)), mutator_(runSeed() ^ std::hash<std::string>{}(target_)) {
        lastFed = {target_, "", 0, {}};
    }

    // Moves on to the next round: the next corpus case while there is one, then mutated
    // replies. A timed run feeds mutated replies only, until its time is up: the corpus
    // is the suite's (some of its cases take a round of many seconds).
    bool nextRound(const Budget& budget, long fixedRounds) {
        noteSlowRound();
        ++round_;
        lastFed.round = round_;
        roundStart_ = std::chrono::steady_clock::now();
        if (budget.timed()) {
            corpusIndex_ = corpusSize();
            return budget.more(0, 0);
        }
        if (corpusIndex_ + 1 < corpusSize()) {
            ++corpusIndex_;
            return true;
        }
        corpusIndex_ = corpusSize();
        return budget.more(round_ - corpusSize(), fixedRounds);
    }

    WireReply replyFor(const std::string& service) {
        WireReply reply;
        if (corpusIndex_ < corpusSize()) {
            reply = corpusFor(service)[static_cast<std::size_t>(corpusIndex_)].reply;
        } else {
            reply = mutator_.next(service);
        }
        lastFed.service = service;
        lastFed.reply = reply;
        return reply;
    }
    std::string junkBytes() { return mutator_.junkBytes(); }
    bool coin() { return mutator_.rng()() & 1; }
    long round() const { return round_; }

private:
    // A round that keeps the app busy for seconds is worth knowing about (a reply that
    // freezes the screen), though on a busy machine it proves nothing by itself.
    void noteSlowRound() const {
        if (round_ == 0) return;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - roundStart_)
                            .count();
        if (ms < 2000) return;
        const std::string what =
            corpusIndex_ < size_
                ? "corpus case \"" + corpora_.begin()->second[static_cast<std::size_t>(corpusIndex_)].name +
                      "\""
                : "a mutated reply";
        std::cerr << "reply fuzzer: " << target_ << " round " << round_ << " took " << ms << " ms (" << what
                  << ", last service " << lastFed.service << ", " << lastFed.reply.body.size() << " bytes"
                  << (lastFed.reply.body.size() <= 200
                          ? ": " +
                                json(lastFed.reply.body).dump(-1, ' ', true, json::error_handler_t::replace)
                          : "")
                  << ")\n";
    }

    // Every service's corpus has the same cases in the same order.
    long corpusSize() {
        if (size_ < 0) size_ = static_cast<long>(corpusFor("").size());
        return size_;
    }
    const std::vector<CorpusCase>& corpusFor(const std::string& service) {
        auto found = corpora_.find(service);
        if (found != corpora_.end()) return found->second;
        std::vector<CorpusCase> cases;
        for (auto& c : hostileCorpus(seedReply(service).dump())) cases.push_back(std::move(c));
        return corpora_.emplace(service, std::move(cases)).first->second;
    }

    std::string target_;
    ReplyMutator mutator_;
    std::map<std::string, std::vector<CorpusCase>> corpora_;
    long size_ = -1;
    long corpusIndex_ = -1;
    long round_ = 0;
    std::chrono::steady_clock::time_point roundStart_;
};

// Answers every pending request of the app, round after round while replies lead to new
// calls: web-service calls with the source's replies, the first downloads with bytes that
// are no picture or with an HTTP error.
void answerEverything(AppFixture& fx, ReplySource& source) {
    // A list of 10,000 pictures starts 10,000 downloads; answering a few shows what a
    // broken picture does, answering all would only measure the disk.
    int downloads = 64;
    for (int pass = 0; pass < 8; ++pass) {
        const auto pending = fx.http.pendingRequests();
        if (pending.empty()) return;
        for (const eng::FakeRequest* r : pending) {
            if (!r->pending()) continue;  // a reply before it cancelled it
            if (r->isDownload) {
                if (downloads-- > 0)
                    fx.http.answerDownload(r->id, source.junkBytes(), source.coin() ? 200 : 404);
                continue;
            }
            const WireReply reply = source.replyFor(r->field("service").value_or(""));
            if (reply.networkError)
                fx.http.fail(r->id);
            else
                fx.http.answer(r->id, reply.body, reply.status);
        }
        fx.advance(100);
    }
}

// Presses away every alert as a member would (its first button).
void dismissAlerts(AppFixture& fx) {
    for (int i = 0; i < 20 && fx.alert(); ++i) {
        const auto alert = *fx.alert();
        if (alert.buttons.empty() || !fx.pressAlert(alert.buttons.front())) break;
        fx.advance(10);
    }
}

constexpr long kSuiteRounds = 40;

// What the web-service call should make of a reply body: its value, or a discarded value
// for a body it cannot read (a reply nested past the decoder's limit is one of those).
// The library's own value builder, except that a whole number beyond 64 bits is the text
// of its digits, as the app's decoder keeps it.
struct KeepingLongWholeNumbers : nlohmann::detail::json_sax_dom_parser<json> {
    using json_sax_dom_parser::json_sax_dom_parser;
    bool number_float(json::number_float_t value, const json::string_t& written) {
        const std::size_t first = !written.empty() && written[0] == '-' ? 1 : 0;
        if (written.size() > first && written.find_first_not_of("0123456789", first) == std::string::npos) {
            json::string_t digits = written;
            return string(digits);
        }
        return json_sax_dom_parser::number_float(value, written);
    }
};

json expectedDecoding(const std::string& body) {
    if (eng::jsonNestingDepth(body, eng::kMaxJsonDepth + 1) > eng::kMaxJsonDepth)
        return json(json::value_t::discarded);
    json value;
    KeepingLongWholeNumbers builder(value, false);
    if (!json::sax_parse(body, &builder) || builder.is_errored()) return json(json::value_t::discarded);
    return value;
}

const std::set<std::string> kAppScenes = {"title",   "version",   "offline",  "logout",
                                          "sclogin", "view.home", "register", "register_signup"};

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
             [&alerts](const std::string&, const std::string&, const std::string&) { ++alerts; }});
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
             [](const std::string&, const std::string&, const std::string&) {}});
    const int closed = testing_support::closedPort();
    Api unreachable(http, "http://127.0.0.1:" + std::to_string(closed) + "/api/webservice.php",
                    {[] {}, [&offline] { ++offline; },
                     [](const std::string&, const std::string&, const std::string&) {}});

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
        answerEverything(*fx, source);
        // Every reply ends in an alert of the scene's own (under the call layer's, if any).
        EXPECT_TRUE(fx->alert()) << "round " << source.round();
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
                                           "shop", "market"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace velora::fuzz
