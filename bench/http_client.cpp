// The libcurl client on the loop against a loopback server in this program: the cost of
// one form POST with a 1 KiB JSON reply (compared with a plain blocking client on the same
// server), four calls started together against one, with and without a slow server, and a
// picture list of a thousand downloads within the connection limits and without them.
//   bench_http_client --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/curl_http.h"
#include "engine/files.h"
#include "engine/loop.h"

namespace {

std::atomic<int> serverDelayMs{0};

struct Server {
    Server() {
        reply = "{\"status\":\"success\",\"data\":\"" + std::string(1024 - 31, 'x') + "\"}";
        http.Post("/api/webservice.php", [this](const httplib::Request&, httplib::Response& res) {
            if (int delay = serverDelayMs.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            res.set_content(reply, "application/json");
        });
        http.Get("/pic", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'p'), "image/png");
        });
        http.set_tcp_nodelay(true);  // no delayed-ACK stalls between header and body writes
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::yield();
    }
    ~Server() {
        http.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/api/webservice.php"; }

    httplib::Server http;
    std::string reply;
    std::thread thread;
    int port = 0;
};

Server& server() {
    static Server instance;
    return instance;
}

struct Client {
    Client()
        : files(std::filesystem::temp_directory_path() / "velora-bench-http"),
          loop(clock),
          http(loop, files) {}
    // Starts `count` form POSTs together and runs the loop until all have answered.
    void post(int count) {
        int done = 0;
        for (int i = 0; i < count; ++i)
            http.request(
                {"POST",
                 server().url(),
                 {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept-Language", "en-US"}},
                 "service=GetStampSum&memberid=1234&"},
                [&](const eng::HttpResponse& r) {
                    if (!r.ok()) std::abort();
                    ++done;
                });
        while (done < count) loop.waitAndRun(1000);
    }
    eng::Files files;
    eng::SteadyClock clock;
    eng::Loop loop;
    eng::CurlHttpClient http;
};

void BM_FormPost(benchmark::State& state) {
    serverDelayMs = 0;
    Client client;
    client.post(1);  // connection set up outside the timing, as in a running app
    for (auto _ : state) client.post(1);
}
BENCHMARK(BM_FormPost)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same exchange with cpp-httplib's own blocking client: what the server and the
// loopback cost without our client.
void BM_BaselineBlockingPost(benchmark::State& state) {
    serverDelayMs = 0;
    httplib::Client client("127.0.0.1", server().port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    for (auto _ : state) {
        // The headers our client sends, so the server does the same work for both.
        auto res =
            client.Post("/api/webservice.php", {{"Accept-Encoding", "gzip"}, {"Accept-Language", "en-US"}},
                        "service=GetStampSum&memberid=1234&", "application/x-www-form-urlencoded");
        if (!res || res->status != 200) std::abort();
    }
}
BENCHMARK(BM_BaselineBlockingPost)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Arg 0: calls started together; arg 1: server delay in ms.
void BM_Concurrent(benchmark::State& state) {
    serverDelayMs = static_cast<int>(state.range(1));
    Client client;
    client.post(static_cast<int>(state.range(0)));
    for (auto _ : state) client.post(static_cast<int>(state.range(0)));
    serverDelayMs = 0;
}
BENCHMARK(BM_Concurrent)
    ->ArgNames({"calls", "serverMs"})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({1, 20})
    ->Args({4, 20})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Arg: connections at once (in all and to the one host); 1,000 downloads of 4 KiB each.
// At 64 the server's threads are all held by open connections and the rest wait for them
// to time out: tens of seconds where 16 take half of one.
void BM_PictureList(benchmark::State& state) {
    serverDelayMs = 0;
    Client client;
    const auto limit = static_cast<std::size_t>(state.range(0));
    client.http.limitConnections({limit, limit});
    const std::string url = "http://127.0.0.1:" + std::to_string(server().port) + "/pic";
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < 1000; ++i)
            client.http.download({"GET", url, {}, {}}, "bench-" + std::to_string(i) + ".png",
                                 eng::BaseDir::Temporary, [&](const eng::DownloadEvent& e) {
                                     if (e.phase != eng::DownloadEvent::Phase::Ended) return;
                                     if (e.isError) std::abort();
                                     ++done;
                                 });
        while (done < 1000) client.loop.waitAndRun(1000);
    }
}
BENCHMARK(BM_PictureList)
    ->ArgName("connections")
    ->Arg(6)
    ->Arg(16)
    ->Arg(64)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
