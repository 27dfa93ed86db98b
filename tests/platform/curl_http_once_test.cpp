// The real HTTP client sends every request at most once: a connection lost after the
// request went out (on a kept connection or a new one) is a network failure, never a
// second copy; a kept connection the server closed while it was idle is not used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/curl_http.h"
#include "engine/files.h"
#include "support/dropping_server.h"
#include "support/loopback.h"

using namespace eng;
using testing_support::DroppingServer;
using testing_support::runUntil;

namespace {

struct CurlHttpOnceTest : ::testing::Test {
    // Every request to a path holding "drop" is read and then its connection is closed.
    DroppingServer server{[](const DroppingServer::Request& r) -> std::optional<std::string> {
        if (r.target.find("drop") != std::string::npos || r.formField("service") == "StampTransfer")
            return std::nullopt;
        if (r.target == "/moved")
            return std::string("HTTP/1.1 302 Found\r\nLocation: /shop\r\nContent-Length: 0\r\n\r\n");
        return std::string(R"({"status":"success"})");
    }};
    testing_support::TempFolder data;
    Files files{data.path()};
    SteadyClock clock;
    Loop loop{clock};
    CurlHttpClient http{loop, files, HttpLimits{2000, 5000, 1 << 20, 1 << 20, {}, {}}};

    std::vector<HttpResponse> fetchTogether(const std::vector<HttpRequest>& requests) {
        std::vector<HttpResponse> got(requests.size());
        std::size_t done = 0;
        for (std::size_t i = 0; i < requests.size(); ++i)
            http.request(requests[i], [&, i](const HttpResponse& r) {
                got[i] = r;
                ++done;
            });
        EXPECT_TRUE(runUntil(loop, [&] { return done == requests.size(); }));
        return got;
    }
    HttpResponse fetch(const HttpRequest& request) { return fetchTogether({request}).front(); }

    HttpRequest get(const std::string& path) const { return {"GET", server.url(path), {}, {}}; }
    HttpRequest post(const std::string& service) const {
        return {"POST",
                server.url("/api/webservice.php"),
                {{"Content-Type", "application/x-www-form-urlencoded"}},
                "memberid=6100001&to_memberid=6100002&stampid=S1&amount=5&service=" + service};
    }

    // Leaves connections kept open by the client, as a burst of `count` picture requests
    // does (libcurl keeps at least one, perhaps not all), and returns how many.
    std::size_t keepConnections(std::size_t count) {
        std::vector<HttpRequest> pictures;
        for (std::size_t i = 0; i < count; ++i) pictures.push_back(get("/picture" + std::to_string(i)));
        for (const auto& r : fetchTogether(pictures)) EXPECT_TRUE(r.ok()) << r.errorMessage;
        loop.waitAndRun(100);  // every server thread is back waiting for a request
        EXPECT_TRUE(
            runUntil(loop, [&] { return server.idleConnections() >= std::min<std::size_t>(count, 1); }))
            << server.idleConnections() << " kept";
        return server.idleConnections();
    }
};

}  // namespace

TEST_F(CurlHttpOnceTest, ARequestLostAfterItWentOutIsOneNetworkFailureOnKeptAndNewConnections) {
    struct Case {
        const char* name;
        std::size_t kept;  // connections the client keeps open before the request
        bool isPost;
    };
    const Case cases[] = {
        {"web-service call, five kept connections", 5, true},
        {"web-service call, nothing kept", 0, true},
        {"page load, five kept connections", 5, false},
        {"page load, nothing kept", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.closeIdleConnections();
        ASSERT_TRUE(runUntil(loop, [&] { return server.idleConnections() == 0; }));
        keepConnections(c.kept);
        const std::size_t before = server.requests().size();
        const HttpResponse got = fetch(c.isPost ? post("StampTransfer") : get("/shop/drop"));
        EXPECT_TRUE(got.networkError);
        EXPECT_FALSE(got.errorMessage.empty());
        EXPECT_EQ(server.requests().size() - before, 1u) << "the request went out once";
        // The client is not left stuck: the next call goes through.
        EXPECT_TRUE(fetch(post("GetStampSum")).ok());
    }
}

TEST_F(CurlHttpOnceTest, AKeptConnectionTheServerClosedWhileIdleIsNotUsedAndTheNextRequestGoesOnce) {
    for (bool isPost : {false, true}) {
        SCOPED_TRACE(isPost ? "web-service call" : "page load");
        const std::size_t kept = keepConnections(3);
        ASSERT_GE(kept, 1u);
        ASSERT_EQ(server.closeIdleConnections(), kept);
        const std::size_t before = server.requests().size();
        const int connectionsBefore = server.connectionsAccepted();
        const HttpResponse got = fetch(isPost ? post("GetStampSum") : get("/shop"));
        EXPECT_TRUE(got.ok()) << got.errorMessage;
        EXPECT_EQ(got.body, R"({"status":"success"})");
        ASSERT_EQ(server.requests().size() - before, 1u);
        EXPECT_GT(server.requests().back().connection, connectionsBefore) << "on a new connection";
    }
}

TEST_F(CurlHttpOnceTest, WebServiceCallsGoOnAConnectionOfTheirOwnPagesReuseKeptOnesAndRedirectsAreFollowed) {
    fetch(post("GetStampSum"));
    fetch(post("GetStampSum"));
    fetch(get("/shop"));
    fetch(get("/shop"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_NE(requests[0].connection, requests[1].connection);
    EXPECT_EQ(requests[2].connection, requests[3].connection);
    EXPECT_NE(requests[1].connection, requests[2].connection) << "a call's connection is not kept";

    // A redirect's request answers a reply: it is no second copy.
    const HttpResponse moved = fetch(get("/moved"));
    EXPECT_TRUE(moved.ok()) << moved.errorMessage;
    EXPECT_EQ(server.countTarget("/moved"), 1u);
    EXPECT_EQ(server.countTarget("/shop"), 3u);
}
