// Load measurement of the store service on loopback: GetStampSum throughput and latency,
// then StampTransfer throughput with a check that no stamp was lost or doubled.
//
//   taskset -c 0,1 build/bench/bench_store_load [seconds-per-phase] [client-threads]
//
// Prints requests per second and the p50 / p99 latencies of each phase.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "store_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

struct PhaseResult {
    long long requests = 0;
    long long failures = 0;
    double seconds = 0;
    std::vector<double> latencies_ms;
};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return v[i];
}

// Runs `threads` keep-alive clients for `seconds`, each sending make_body(thread, i).
template <typename MakeBody, typename IsOk>
PhaseResult run_phase(int port, int threads, double seconds, MakeBody make_body, IsOk is_ok) {
    std::vector<PhaseResult> parts(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    auto start = Clock::now();
    auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            auto& part = parts[static_cast<size_t>(t)];
            for (long long i = 0; Clock::now() < end; ++i) {
                std::string body = make_body(t, i);
                auto sent = Clock::now();
                auto res = client.Post("/api/webservice.php", body, "application/x-www-form-urlencoded");
                part.latencies_ms.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                ++part.requests;
                if (!res || !is_ok(json::parse(res->body, nullptr, false))) ++part.failures;
            }
        });
    }
    for (auto& w : workers) w.join();
    PhaseResult total;
    total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& p : parts) {
        total.requests += p.requests;
        total.failures += p.failures;
        total.latencies_ms.insert(total.latencies_ms.end(), p.latencies_ms.begin(), p.latencies_ms.end());
    }
    return total;
}

void report(const char* name, PhaseResult& r) {
    double p50 = percentile(r.latencies_ms, 0.50);
    double p99 = percentile(r.latencies_ms, 0.99);
    std::printf("%-14s %8lld requests in %.2f s = %8.0f req/s   p50 %.3f ms   p99 %.3f ms   refused %lld\n",
                name, r.requests, r.seconds, static_cast<double>(r.requests) / r.seconds, p50, p99,
                r.failures);
}

long long balance(int port, const std::string& member) {
    httplib::Client client("127.0.0.1", port);
    auto res = client.Post("/api/webservice.php", "service=GetStampSum&memberid=" + member + "&",
                           "application/x-www-form-urlencoded");
    if (!res) return -1;
    json list = json::parse(res->body, nullptr, false);
    if (!list.is_array()) return 0;
    for (const auto& r : list)
        if (r.value("id", 0) == 12) return r.value("Remain", 0LL);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    int threads = argc > 2 ? std::atoi(argv[2]) : 4;
    if (seconds <= 0 || threads <= 0) {
        std::fprintf(stderr, "usage: bench_store_load [seconds-per-phase] [client-threads]\n");
        return 2;
    }
    auto dir = std::filesystem::temp_directory_path() / ("velora-store-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    store::ServerOptions options;
    options.db_path = (dir / "store.db").string();
    options.reset = true;
    int code = 0;
    {
        store::StoreServer server(options);
        std::thread serving([&] { server.run(); });
        server.wait_until_ready();
        int port = server.port();
        std::printf("store on port %d, %d client threads, %.1f s per phase, %u cores visible\n", port,
                    threads, seconds, std::thread::hardware_concurrency());

        const char* members[] = {"6100001", "6100002"};
        auto sum = run_phase(
            port, threads, seconds,
            [&](int t, long long i) {
                return "memberid=" + std::string(members[(t + i) % 2]) + "&service=GetStampSum&";
            },
            [](const json& j) { return j.is_array(); });
        report("GetStampSum", sum);

        long long before = balance(port, "6100001") + balance(port, "6100002");
        auto transfer = run_phase(
            port, threads, seconds,
            [&](int t, long long i) {
                bool forward = (t + i) % 2 == 0;
                return std::string("memberid=") + (forward ? "6100001" : "6100002") +
                       "&to_memberid=" + (forward ? "6100002" : "6100001") +
                       "&stampid=12&amount=1&service=StampTransfer&";
            },
            [](const json& j) { return j.value("status", "") == "success"; });
        report("StampTransfer", transfer);
        long long after = balance(port, "6100001") + balance(port, "6100002");
        std::printf("stamps of type 12 held by the two members: before %lld, after %lld -> %s\n", before,
                    after, before == after ? "none lost or doubled" : "MISMATCH");
        if (before != after) code = 1;
        server.stop();
        serving.join();
    }
    std::filesystem::remove_all(dir);
    return code;
}
