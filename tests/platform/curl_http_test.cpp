// The real HTTP client against a loopback server: replies of any status, network failures
// of each kind, the body limit, downloads that land whole or not at all, concurrency within
// the connection limits.
#include "engine/curl_http.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "engine/files.h"
#include "support/loopback.h"

using namespace eng;
using testing_support::runUntil;

namespace {

// Shared setup for the client tests: a loopback server with one route per kind of reply, plus a
// client driven by a loop that the test itself pumps. The helpers start a transfer and run the
// loop until its callback reports the end, so test bodies read as if the calls were synchronous.
// Member order matters: http is declared last and so destroyed first, while the loop, files and
// clock it was built on still exist.
struct CurlHttpTest : ::testing::Test {
    void SetUp() override {
        // Echoes the body and its Content-Type so a test can compare what was sent with what
        // arrived. The body is spliced into the JSON unescaped, so bodies posted here must not
        // contain quotes or backslashes.
        server.http().Post("/api/webservice.php", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Echo-Type", req.get_header_value("Content-Type"));
            res.set_content("{\"got\":\"" + req.body + "\"}", "application/json");
        });
        server.http().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        // Sleeps 1500 ms, well past the 800 ms this fixture lets a transfer take, so the client
        // gives up before the reply is ready.
        server.http().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        // 64 KiB is 65536 bytes, four times the 16384-byte reply limit set on the client below.
        server.http().Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "application/octet-stream");
        });
        // Larger than the 16 KiB reply limit on purpose: the download test expects all of it to
        // land, which shows that this limit does not bind downloads.
        server.http().Get("/picture", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(200 * 1024, 'p'), "image/png");
        });
        // Promises 100 KiB, sends 10 KiB, then drops the connection.
        server.http().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100 * 1024, "image/png",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first call comes at offset 0 and writes 10240
                                         // bytes; the next comes at offset 10240, and returning
                                         // false makes httplib abandon the reply with 90 KiB still
                                         // owed.
                                         if (offset >= 10 * 1024) return false;
                                         const std::string chunk(10 * 1024, 'b');
                                         sink.write(chunk.data(), chunk.size());
                                         return true;
                                     });
        });
        // Started only after every route is registered, so no request can meet a half-filled route
        // table.
        server.start();
    }

    // Turns the callback API into a plain call by pumping the loop on this thread until the reply
    // is in. If the wait runs out, the expectation fails and a default-constructed reply comes
    // back, so the caller's own checks may fail as well.
    HttpResponse fetch(HttpRequest req) {
        HttpResponse got;
        bool done = false;
        http.request(std::move(req), [&](const HttpResponse& r) {
            got = r;
            done = true;
        });
        EXPECT_TRUE(runUntil(loop, [&] { return done; }));
        return got;
    }

    // Returns the events of one download in the order they were delivered, with Ended last. The
    // file goes to the Temporary directory under the given name.
    std::vector<DownloadEvent> fetchFile(const std::string& path, const std::string& name) {
        std::vector<DownloadEvent> events;
        http.download({"GET", server.url(path), {}, {}}, name, BaseDir::Temporary,
                      [&](const DownloadEvent& e) { events.push_back(e); });
        // The emptiness test must come first, since back() on an empty vector is undefined and the
        // loop may turn several times before the first event.
        EXPECT_TRUE(runUntil(
            loop, [&] { return !events.empty() && events.back().phase == DownloadEvent::Phase::Ended; }));
        return events;
    }

    testing_support::LoopbackServer server;
    testing_support::TempFolder data;
    Files files{data.path()};
    SteadyClock clock;
    Loop loop{clock};
    // Tight limits keep the failure tests quick: 800 ms for a transfer and 16 KiB for a reply.
    // Changing either one also means changing the /slow and /big routes and the expected limit
    // message.
    CurlHttpClient http{loop, files, HttpLimits{2000, 800, 16 * 1024, 1 << 20, {}, {}}};
};

}  // namespace

TEST_F(CurlHttpTest, PostsAFormAndHandsOverTheReplyWithHeaders) {
    // Stays true only while request() is on the stack. A client that answered synchronously would
    // copy true into calledInside; callers rely on the reply coming later, from the loop.
    bool inside = true;
    bool calledInside = false;
    http.request({"POST",
                  server.url("/api/webservice.php"),
                  {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept-Language", "en-US"}},
                  "service=login&"},
                 [&](const HttpResponse&) { calledInside = inside; });
    inside = false;
    EXPECT_FALSE(calledInside);

    // The body already holds an escaped ampersand (%26). It has to arrive byte for byte: encoding
    // it again would give %2526, decoding it would give a bare &.
    const HttpResponse r = fetch({"POST",
                                  server.url("/api/webservice.php"),
                                  {{"Content-Type", "application/x-www-form-urlencoded"}},
                                  "a=1&b=%26&"});
    EXPECT_FALSE(r.networkError) << r.errorMessage;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"got\":\"a=1&b=%26&\"}");
    // The server set X-Echo-Type with capitals, so finding it in lower case shows that header
    // lookup ignores case.
    EXPECT_EQ(r.header("x-echo-type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(r.ok());
}

TEST_F(CurlHttpTest, AnErrorStatusIsAReplyNotANetworkFailure) {
    const HttpResponse r = fetch({"GET", server.url("/missing"), {}, {}});
    // networkError tells whether a reply arrived, status what it said, and ok() needs both to be
    // good. Callers can therefore show the server's own error text for a 404.
    EXPECT_FALSE(r.networkError);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "no such page");
    EXPECT_FALSE(r.ok());
}

TEST_F(CurlHttpTest, AReplyOverTheBodyLimitIsDroppedButIsNoNetworkFailure) {
    const HttpResponse r = fetch({"GET", server.url("/big"), {}, {}});
    EXPECT_FALSE(r.networkError);
    // An oversized reply has its own flag. The status survives, but the body is emptied rather
    // than cut at the limit, so no caller can parse a truncated reply by mistake.
    EXPECT_TRUE(r.overLimit);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.errorMessage, "reply larger than 16384 bytes");
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(r.ok());
}

TEST_F(CurlHttpTest, NetworkFailuresAreReportedWithAMessage) {
    struct Case {
        const char* what;
        std::string url;
        const char* says;  // part of the message, so one kind is not mistaken for another
    };
    // Each case fails at another stage: connecting to a port with no listener, waiting on a slow
    // reply, resolving a name under .invalid (a domain reserved so that it does not exist),
    // receiving 10 of 100 KiB, and asking for a scheme that is not HTTP. The last must fail on its
    // protocol, not by reading the local file.
    const std::vector<Case> cases = {
        {"refused", "http://127.0.0.1:" + std::to_string(testing_support::closedPort()) + "/", "connect"},
        {"timed out", server.url("/slow"), "Timeout"},
        {"unresolved", "http://no-such-host.invalid/", "resolve"},
        {"reset mid-reply", server.url("/broken"), "partial"},
        {"not http", "file:///etc/passwd", "protocol"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResponse r = fetch({"GET", c.url, {}, {}});
        EXPECT_TRUE(r.networkError);
        EXPECT_NE(r.errorMessage.find(c.says), std::string::npos) << r.errorMessage;
        // Matters most for /broken, where 10 KiB arrives before the connection drops: partial data
        // must not be passed on as a body.
        EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(CurlHttpTest, HeaderWithALineBreakIsRefusedNotSent) {
    // Sent as it stands, the value would end the X-A line at the CRLF and add a second header of
    // its own. The refusal comes through the callback like any other failure, so callers need no
    // separate error path.
    const HttpResponse r =
        fetch({"POST", server.url("/api/webservice.php"), {{"X-A", "1\r\nX-Injected: 2"}}, ""});
    EXPECT_TRUE(r.networkError);
    EXPECT_EQ(r.errorMessage, "invalid request header");
}

TEST_F(CurlHttpTest, DownloadReportsProgressAndLandsUnderItsName) {
    const auto events = fetchFile("/picture", "9.png");
    // Three is the least a good download can give: Began, at least one Progress, Ended. The
    // indexing below depends on it, hence ASSERT rather than EXPECT.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().phase, DownloadEvent::Phase::Began);
    EXPECT_EQ(events[1].phase, DownloadEvent::Phase::Progress);
    // The event before Ended is the last Progress, and it must report the full 204800 bytes, so a
    // progress bar reaches its end before the download is declared over.
    EXPECT_EQ(events[events.size() - 2].bytesTransferred, 200 * 1024);
    EXPECT_EQ(events[events.size() - 2].bytesExpected, 200 * 1024);
    const DownloadEvent& end = events.back();
    EXPECT_FALSE(end.isError) << end.errorMessage;
    EXPECT_EQ(end.status, 200);
    EXPECT_EQ(end.path, files.path("9.png", BaseDir::Temporary)->string());
    // Compares the whole content, since a file of the right size could still hold wrong bytes.
    EXPECT_EQ(files.read("9.png", BaseDir::Temporary), std::string(200 * 1024, 'p'));
}

// A download replaces its target only on success. The cases cover a transfer cut midway, a 404
// whose error page must not be saved as a picture, and a cut transfer aimed at a name that already
// holds a file.
TEST_F(CurlHttpTest, FailedDownloadsLeaveNoFileAndKeepTheOldOne) {
    files.write("old.png", BaseDir::Temporary, "previous picture");
    struct Case {
        const char* path;
        const char* name;
    };
    for (const Case c :
         {Case{"/broken", "cut.png"}, Case{"/missing", "gone.png"}, Case{"/broken", "old.png"}}) {
        SCOPED_TRACE(c.path + std::string(" -> ") + c.name);
        const auto events = fetchFile(c.path, c.name);
        EXPECT_TRUE(events.back().isError);
        EXPECT_FALSE(events.back().errorMessage.empty());
    }
    EXPECT_EQ(files.list(BaseDir::Temporary), std::vector<std::string>{"old.png"});
    EXPECT_EQ(files.read("old.png", BaseDir::Temporary), "previous picture");
    // Counts entries straight from the directory, so a leftover that list() did not report would
    // still be noticed. The single entry is old.png.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.directory(BaseDir::Temporary)),
                            std::filesystem::directory_iterator()),
              1)
        << "no partial file stays behind";
}

TEST_F(CurlHttpTest, DownloadToAHostileNameEndsInAnErrorAndWritesNothing) {
    const auto events = fetchFile("/picture", "../escape.png");
    // A good download gives at least three events, so two leave no room for Progress between a
    // start and the failed end. The name is refused even though the server would have served the
    // picture.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events.back().isError);
    EXPECT_FALSE(std::filesystem::exists(data.path() / "escape.png"));
}

TEST_F(CurlHttpTest, SeveralRequestsRunAtOnceAndCancelAndDeadOwnersSilenceCallbacks) {
    int answered = 0;
    for (int i = 0; i < 4; ++i)
        http.request({"POST", server.url("/api/webservice.php"), {}, "n=" + std::to_string(i)},
                     [&](const HttpResponse& r) { answered += r.ok(); });
    bool cancelledRan = false;
    const RequestId cancelled = http.request({"GET", server.url("/picture"), {}, {}},
                                             [&](const HttpResponse&) { cancelledRan = true; });
    auto owner = std::make_unique<Lifetime>();
    bool orphanRan = false;
    http.request(
        {"GET", server.url("/picture"), {}, {}}, [&](const HttpResponse&) { orphanRan = true; },
        owner->guard());
    // The loop has not run since the requests were made, so no callback can have fired yet and the
    // first cancel must find its transfer. The second returns false because the id is no longer
    // live.
    EXPECT_TRUE(http.cancel(cancelled));
    EXPECT_FALSE(http.cancel(cancelled));
    // Destroying the Lifetime invalidates the guard handed to the last request. Nothing cancels
    // that request explicitly; its callback simply must not run.
    owner.reset();
    // Waiting for active() to reach 0 as well gives the two silenced transfers time to finish.
    // Without it, their flags could be false merely because they were still under way.
    EXPECT_TRUE(runUntil(loop, [&] { return answered == 4 && http.active() == 0; }));
    EXPECT_FALSE(cancelledRan);
    EXPECT_FALSE(orphanRan);
}

// A loopback HTTPS server whose certificate nobody vouches for: the client must refuse it
// rather than hand over its reply.
TEST(CurlHttpsTest, AnUntrustedCertificateIsANetworkFailure) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starts the validity a minute in the past and ends it an hour ahead, so the dates are in
    // order and cannot be the reason for the refusal.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject, signed with its own key, makes the certificate self-signed: it
    // chains to no root the client knows.
    X509_set_issuer_name(cert, subject);
    // X509_sign returns the signature's size, or 0 on failure, hence the comparison with 0.
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);

    httplib::SSLServer tls(cert, key);
    ASSERT_TRUE(tls.is_valid());
    bool served = false;
    tls.Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("should not arrive", "text/plain");
    });
    // Binding before the thread starts makes the port known here. listen_after_bind then blocks
    // its thread, and the wait after it keeps the request from racing the server's start.
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { tls.listen_after_bind(); });
    while (!tls.is_running()) std::this_thread::yield();

    testing_support::TempFolder data;
    Files files(data.path());
    SteadyClock clock;
    Loop loop(clock);
    CurlHttpClient http(loop, files);
    HttpResponse got;
    bool done = false;
    http.request({"GET", "https://127.0.0.1:" + std::to_string(port) + "/secret", {}, {}},
                 [&](const HttpResponse& r) {
                     got = r;
                     done = true;
                 });
    EXPECT_TRUE(runUntil(loop, [&] { return done; }));
    // The order matters: stop() lets the listening call return, join() waits for it, and only then
    // are the certificate and key released. Joining also makes served readable here without a
    // lock.
    tls.stop();
    thread.join();
    X509_free(cert);
    EVP_PKEY_free(key);

    EXPECT_TRUE(got.networkError);
    EXPECT_NE(got.errorMessage.find("certificate"), std::string::npos) << got.errorMessage;
    EXPECT_TRUE(got.body.empty());
    // The handler did not run either, so the client broke off during the TLS handshake, before its
    // request was sent.
    EXPECT_FALSE(served);
}

namespace {

// A loopback server that counts the requests it is serving at once, in all and by the Host
// it was asked for, and the order in which they arrived.
struct ConnectionLimitTest : ::testing::Test {
    void SetUp() override {
        // The lock is held only around the counting, not the sleep. Holding it throughout would
        // serialise the handlers, and the measured peak could not rise above 1.
        auto serve = [this](const httplib::Request& req, httplib::Response& res) {
            const std::string host = req.get_header_value("Host");
            {
                std::lock_guard lock(mutex);
                arrived.push_back(req.path);
                // Counts this request in before comparing: with two already being served, nowTotal
                // becomes 3 and the peak rises to 3 if it was lower.
                peakTotal = std::max(peakTotal, ++nowTotal);
                peakByHost[host] = std::max(peakByHost[host], ++nowByHost[host]);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(serveMicros.load()));
            res.set_content(req.method == "POST" ? R"({"status":"success"})" : "png", "text/plain");
            // Counts the request out before the handler returns, and httplib sends the reply only
            // after that. The client therefore cannot fill the freed slot while the old request is
            // still counted, which would push the peak over the limit.
            std::lock_guard lock(mutex);
            --nowTotal;
            --nowByHost[host];
        };
        server.http().set_tcp_nodelay(true);  // as the store service: no stall between header and body
        server.http().Get(R"(/pic/.*)", serve);
        server.http().Post("/api/webservice.php", serve);
        server.start();
    }

    std::string on(const std::string& host, const std::string& path) const {
        return "http://" + host + ":" + std::to_string(server.port()) + path;
    }
    // The Host header carries the port when it is not the default one, so the key needs it too. A
    // host not yet seen reads as 0, because operator[] inserts it.
    int peak(const std::string& host) {
        std::lock_guard lock(mutex);
        return peakByHost[host + ":" + std::to_string(server.port())];
    }

    std::mutex mutex;
    std::vector<std::string> arrived;
    int nowTotal = 0;
    int peakTotal = 0;
    std::map<std::string, int> nowByHost;
    std::map<std::string, int> peakByHost;
    // Atomic because tests set it on their own thread while server threads read it, outside the
    // mutex.
    std::atomic<int> serveMicros{300};

    testing_support::LoopbackServer server;
    testing_support::TempFolder data;
    Files files{data.path()};
    SteadyClock clock;
    Loop loop{clock};
};

}  // namespace

TEST_F(ConnectionLimitTest, TenThousandPicturesStayWithinTheLimitAndALoginGetsThroughMeanwhile) {
    CurlHttpClient http{loop, files, HttpLimits{2000, 5000, 1 << 20, 1 << 20, {4, 4}, {}}};
    constexpr int kPictures = 10'000;
    int landed = 0;
    int failed = 0;
    for (int i = 0; i < kPictures; ++i)
        http.download({"GET", on("127.0.0.1", "/pic/" + std::to_string(i)), {}, {}},
                      std::to_string(i) + ".png", BaseDir::Temporary, [&](const DownloadEvent& e) {
                          if (e.phase != DownloadEvent::Phase::Ended) return;
                          ++(e.isError ? failed : landed);
                      });
    // All ten thousand are queued by now, yet at most four may have been started; the rest wait
    // inside the client.
    EXPECT_LE(http.running(), 4u);
    // Waits until the queue is visibly draining, so the login is made with a long line of pictures
    // still ahead of it.
    ASSERT_TRUE(runUntil(loop, [&] { return landed + failed >= 100; }));

    bool loggedIn = false;
    http.request({"POST", on("127.0.0.1", "/api/webservice.php"), {}, "service=login&"},
                 [&](const HttpResponse& r) { loggedIn = r.ok(); });
    ASSERT_TRUE(runUntil(loop, [&] { return loggedIn; }));
    // A login served in its turn would come back with nearly all 10000 pictures done; fewer than
    // 5000 shows that it overtook the waiting downloads.
    EXPECT_LT(landed + failed, kPictures / 2) << "the login waited behind the picture list";

    ASSERT_TRUE(runUntil(
        loop, [&] { return landed + failed == kPictures; }, 120'000));
    EXPECT_EQ(failed, 0);
    EXPECT_LE(peakTotal, 4);
    // The upper bound alone would also pass for a client that ran one transfer at a time.
    EXPECT_GE(peakTotal, 2);  // they did run side by side
    EXPECT_EQ(http.active(), 0u);
}

TEST_F(ConnectionLimitTest, TotalAndPerHostLimitsHoldAcrossTwoHosts) {
    serveMicros = 20'000;  // long enough for every free slot to fill
    struct Case {
        std::size_t total;
        std::size_t perHost;
        int expectedPeak;  // both hosts have ten waiting
    };
    // The expected peak is the smaller of the total and twice the per-host limit. {3, 2} would
    // allow 2 + 2 = 4, but the total stops it at 3; {6, 1} gives 1 + 1 = 2. Zeros count as 1, so
    // {0, 0} still makes progress, one transfer at a time.
    for (Case c : {Case{3, 2, 3}, Case{2, 6, 2}, Case{6, 1, 2}, Case{0, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.total) + " in all, " + std::to_string(c.perHost) + " per host");
        {
            std::lock_guard lock(mutex);
            // Only the peaks need resetting. The running counts are back at 0, since each handler
            // counts itself out before its reply goes and the previous case waited for all twenty.
            peakTotal = 0;
            peakByHost.clear();
        }
        CurlHttpClient http{loop, files};
        http.limitConnections({c.total, c.perHost});
        int ended = 0;
        for (int i = 0; i < 20; ++i)
            http.download({"GET", on(i % 2 ? "localhost" : "127.0.0.1", "/pic/" + std::to_string(i)), {}, {}},
                          "h" + std::to_string(i) + ".png", BaseDir::Temporary, [&](const DownloadEvent& e) {
                              // Only successful ends count, so one failed download keeps the total
                              // under 20 and the wait below fails.
                              ended += e.phase == DownloadEvent::Phase::Ended && !e.isError;
                          });
        ASSERT_TRUE(runUntil(loop, [&] { return ended == 20; }));
        EXPECT_EQ(peakTotal, c.expectedPeak);
        const int perHost = static_cast<int>(std::max<std::size_t>(1, c.perHost));
        EXPECT_LE(peak("127.0.0.1"), perHost);
        EXPECT_LE(peak("localhost"), perHost);
    }
}

TEST_F(ConnectionLimitTest, WaitingTransfersGoInOrderRequestsFirstAndTheirTimeOutStartsWhenTheyRun) {
    serveMicros = 300'000;
    // Five downloads of 300 ms one after the other take longer than the 800 ms a transfer
    // may take: none times out, as none waits on the network.
    CurlHttpClient http{loop, files, HttpLimits{2000, 800, 1 << 20, 1 << 20, {1, 1}, {}}};
    std::vector<std::string> ended;
    std::vector<RequestId> ids;
    // With a single connection, download 0 takes the slot and 1 to 4 wait. The POST made
    // afterwards goes ahead of the waiting ones but does not interrupt the one running.
    for (int i = 0; i < 5; ++i)
        ids.push_back(http.download({"GET", on("127.0.0.1", "/pic/" + std::to_string(i)), {}, {}},
                                    "o" + std::to_string(i) + ".png", BaseDir::Temporary,
                                    [&, i](const DownloadEvent& e) {
                                        if (e.phase == DownloadEvent::Phase::Ended)
                                            ended.push_back(std::to_string(i) + (e.isError ? "!" : ""));
                                    }));
    bool answered = false;
    http.request({"POST", on("127.0.0.1", "/api/webservice.php"), {}, "service=login&"},
                 [&](const HttpResponse& r) { answered = r.ok(); });
    EXPECT_TRUE(http.cancel(ids[3]));  // still waiting: it never goes out
    ASSERT_TRUE(runUntil(loop, [&] { return ended.size() == 4 && answered; }));
    // Download 3 is absent because a cancelled transfer reports no Ended. A timeout would show as
    // an exclamation mark after its number.
    EXPECT_EQ(ended, (std::vector<std::string>{"0", "1", "2", "4"}));
    // Server threads append to arrived under this mutex, so reading it takes the same lock.
    std::lock_guard lock(mutex);
    EXPECT_EQ(arrived,
              (std::vector<std::string>{"/pic/0", "/api/webservice.php", "/pic/1", "/pic/2", "/pic/4"}));
}
