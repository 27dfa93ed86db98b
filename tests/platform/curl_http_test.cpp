// The real HTTP client against a loopback server: replies of any status, network failures
// of each kind, the body limit, downloads that land whole or not at all, concurrency.
#include "engine/curl_http.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <thread>

#include "engine/files.h"
#include "support/loopback.h"

using namespace eng;
using testing_support::runUntil;

namespace {

struct CurlHttpTest : ::testing::Test {
    void SetUp() override {
        server.http().Post("/api/webservice.php", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Echo-Type", req.get_header_value("Content-Type"));
            res.set_content("{\"got\":\"" + req.body + "\"}", "application/json");
        });
        server.http().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server.http().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        server.http().Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "application/octet-stream");
        });
        server.http().Get("/picture", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(200 * 1024, 'p'), "image/png");
        });
        // Promises 100 KiB, sends 10 KiB, then drops the connection.
        server.http().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100 * 1024, "image/png",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= 10 * 1024) return false;
                                         const std::string chunk(10 * 1024, 'b');
                                         sink.write(chunk.data(), chunk.size());
                                         return true;
                                     });
        });
        server.start();
    }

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

    std::vector<DownloadEvent> fetchFile(const std::string& path, const std::string& name) {
        std::vector<DownloadEvent> events;
        http.download({"GET", server.url(path), {}, {}}, name, BaseDir::Temporary,
                      [&](const DownloadEvent& e) { events.push_back(e); });
        EXPECT_TRUE(runUntil(
            loop, [&] { return !events.empty() && events.back().phase == DownloadEvent::Phase::Ended; }));
        return events;
    }

    testing_support::LoopbackServer server;
    testing_support::TempFolder data;
    Files files{data.path()};
    SteadyClock clock;
    Loop loop{clock};
    CurlHttpClient http{loop, files, HttpLimits{2000, 800, 16 * 1024, 1 << 20}};
};

}  // namespace

TEST_F(CurlHttpTest, PostsAFormAndHandsOverTheReplyWithHeaders) {
    bool inside = true;
    bool calledInside = false;
    http.request({"POST",
                  server.url("/api/webservice.php"),
                  {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept-Language", "en-US"}},
                  "service=login&"},
                 [&](const HttpResponse&) { calledInside = inside; });
    inside = false;
    EXPECT_FALSE(calledInside);

    const HttpResponse r = fetch({"POST",
                                  server.url("/api/webservice.php"),
                                  {{"Content-Type", "application/x-www-form-urlencoded"}},
                                  "a=1&b=%26&"});
    EXPECT_FALSE(r.networkError) << r.errorMessage;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"got\":\"a=1&b=%26&\"}");
    EXPECT_EQ(r.header("x-echo-type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(r.ok());
}

TEST_F(CurlHttpTest, AnErrorStatusIsAReplyNotANetworkFailure) {
    const HttpResponse r = fetch({"GET", server.url("/missing"), {}, {}});
    EXPECT_FALSE(r.networkError);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "no such page");
    EXPECT_FALSE(r.ok());
}

TEST_F(CurlHttpTest, NetworkFailuresAreReportedWithAMessage) {
    struct Case {
        const char* what;
        std::string url;
        const char* says;  // part of the message, so one kind is not mistaken for another
    };
    const std::vector<Case> cases = {
        {"refused", "http://127.0.0.1:" + std::to_string(testing_support::closedPort()) + "/", "connect"},
        {"timed out", server.url("/slow"), "Timeout"},
        {"oversized", server.url("/big"), "larger than 16384 bytes"},
        {"unresolved", "http://no-such-host.invalid/", "resolve"},
        {"reset mid-reply", server.url("/broken"), "partial"},
        {"not http", "file:///etc/passwd", "protocol"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResponse r = fetch({"GET", c.url, {}, {}});
        EXPECT_TRUE(r.networkError);
        EXPECT_NE(r.errorMessage.find(c.says), std::string::npos) << r.errorMessage;
        EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(CurlHttpTest, HeaderWithALineBreakIsRefusedNotSent) {
    const HttpResponse r =
        fetch({"POST", server.url("/api/webservice.php"), {{"X-A", "1\r\nX-Injected: 2"}}, ""});
    EXPECT_TRUE(r.networkError);
    EXPECT_EQ(r.errorMessage, "invalid request header");
}

TEST_F(CurlHttpTest, DownloadReportsProgressAndLandsUnderItsName) {
    const auto events = fetchFile("/picture", "9.png");
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().phase, DownloadEvent::Phase::Began);
    EXPECT_EQ(events[1].phase, DownloadEvent::Phase::Progress);
    EXPECT_EQ(events[events.size() - 2].bytesTransferred, 200 * 1024);
    EXPECT_EQ(events[events.size() - 2].bytesExpected, 200 * 1024);
    const DownloadEvent& end = events.back();
    EXPECT_FALSE(end.isError) << end.errorMessage;
    EXPECT_EQ(end.status, 200);
    EXPECT_EQ(end.path, files.path("9.png", BaseDir::Temporary)->string());
    EXPECT_EQ(files.read("9.png", BaseDir::Temporary), std::string(200 * 1024, 'p'));
}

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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.directory(BaseDir::Temporary)),
                            std::filesystem::directory_iterator()),
              1)
        << "no partial file stays behind";
}

TEST_F(CurlHttpTest, DownloadToAHostileNameEndsInAnErrorAndWritesNothing) {
    const auto events = fetchFile("/picture", "../escape.png");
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
    EXPECT_TRUE(http.cancel(cancelled));
    EXPECT_FALSE(http.cancel(cancelled));
    owner.reset();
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
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, subject);
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);

    httplib::SSLServer tls(cert, key);
    ASSERT_TRUE(tls.is_valid());
    bool served = false;
    tls.Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("should not arrive", "text/plain");
    });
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
    tls.stop();
    thread.join();
    X509_free(cert);
    EVP_PKEY_free(key);

    EXPECT_TRUE(got.networkError);
    EXPECT_NE(got.errorMessage.find("certificate"), std::string::npos) << got.errorMessage;
    EXPECT_TRUE(got.body.empty());
    EXPECT_FALSE(served);
}
