// Load measurement of the store service on loopback: GetStampSum throughput and latency,
// then StampTransfer throughput with a check that the ledger stayed exact.
//
//   taskset -c 0,1 build/bench/bench_store_load [seconds-per-phase] [client-threads]
//
// Prints requests per second and the p50 / p99 latencies of each phase, the StampTransfer
// p99 against the goal of at most three times the GetStampSum p99, and the ledger check:
// the two members' stamps add up as before, and every accepted transfer left exactly its
// two history rows, which account for each member's change of balance. Exits 1 when the
// ledger is off.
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

// Only the printed verdict depends on this ratio; missing the goal leaves the exit code at 0.
constexpr double kGoalRatio = 3.0;

// Each worker thread fills one of these, and runPhase merges them into a total. latenciesMs holds
// one entry per request, failed ones included.
struct PhaseResult {
    long long requests = 0;
    long long failures = 0;
    double seconds = 0;
    std::vector<double> latenciesMs;
};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return v[i];
}

// Runs `threads` keep-alive clients for `seconds`, each sending makeBody(thread, i).
template <typename MakeBody, typename IsOk>
PhaseResult runPhase(int port, int threads, double seconds, MakeBody makeBody, IsOk isOk) {
    // Sized once before the threads start, so each worker can hold a reference to its own slot and
    // write to it without a lock.
    std::vector<PhaseResult> parts(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    auto start = Clock::now();
    auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it. makeBody and isOk are
        // shared by reference, so they must bear concurrent calls.
        workers.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            auto& part = parts[static_cast<size_t>(t)];
            for (long long i = 0; Clock::now() < end; ++i) {
                std::string body = makeBody(t, i);
                // The clock covers only the round trip; building the body and parsing the reply
                // stay outside the latency.
                auto sent = Clock::now();
                auto res = client.Post("/api/webservice.php", body, "application/x-www-form-urlencoded");
                part.latenciesMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                ++part.requests;
                // The parse is told not to throw, so a malformed reply becomes a discarded value,
                // which is not an array. A missing reply counts as a failure too.
                if (!res || !isOk(json::parse(res->body, nullptr, false))) ++part.failures;
            }
        });
    }
    for (auto& w : workers) w.join();
    PhaseResult total;
    // Measured after the joins, because a request sent just before the end still runs to
    // completion and is counted; dividing by the nominal time would overstate the rate.
    total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& p : parts) {
        total.requests += p.requests;
        total.failures += p.failures;
        total.latenciesMs.insert(total.latenciesMs.end(), p.latenciesMs.begin(), p.latenciesMs.end());
    }
    return total;
}

// Prints the phase's line; returns its p99 in milliseconds.
double report(const char* name, PhaseResult& r) {
    double p50 = percentile(r.latenciesMs, 0.50);
    double p99 = percentile(r.latenciesMs, 0.99);
    std::printf("%-14s %8lld requests in %.2f s = %8.0f req/s   p50 %.3f ms   p99 %.3f ms   refused %lld\n",
                name, r.requests, r.seconds, static_cast<double>(r.requests) / r.seconds, p50, p99,
                r.failures);
    return p99;
}

// Asks the running server for the member's stamps of type 12, the type the transfers move. Returns
// -1 when no reply came, and 0 when the reply is not a list or has no such entry.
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

struct LedgerCheck {
    long long rows = 0;
    bool exact = false;
};

// Reads the stopped store's database: each accepted transfer of the run wrote one row that
// takes the stamps and one that gives them, and each member's rows add up to the change of
// that member's balance.
LedgerCheck checkLedger(const std::string& dbPath, const char* const members[2], const long long before[2],
                        const long long after[2], long long accepted) {
    // Opens its own connection to the file, so main calls this only after the server has stopped
    // and its thread is joined.
    store::Connection conn(dbPath);
    LedgerCheck check;
    // Counts all the TR rows in the table, not just those of one run, so the comparison relies on
    // starting from a database without any.
    auto& rows = conn.prepare(
        "SELECT COUNT(*), SUM(used), SUM(receive) FROM stamp_moves WHERE stamp_id = 12 "
        "AND doc_no LIKE 'TR%'");
    rows.step();
    check.rows = rows.integer(0);
    // The sums can be compared with a count of transfers only because each transfer moves an
    // amount of 1.
    bool balanced = rows.integer(1) == accepted && rows.integer(2) == accepted;
    rows.reset();
    // With 10 accepted transfers this wants 20 rows, 10 stamps used, 10 received, and an unchanged
    // total for the two members.
    check.exact = before[0] + before[1] == after[0] + after[1] && check.rows == 2 * accepted && balanced;
    for (int m = 0; m < 2; ++m) {
        auto& net = conn.prepare(
            "SELECT COALESCE(SUM(receive) - SUM(used), 0) FROM stamp_moves WHERE "
            "stamp_id = 12 AND doc_no LIKE 'TR%' AND member_id = ?1");
        net.bind(1, std::string(members[m]));
        net.step();
        // A member who received 3 and gave 5 must end 2 lower. COALESCE turns the sum of a member
        // without rows into 0, which then demands an unchanged balance.
        check.exact = check.exact && net.integer(0) == after[m] - before[m];
        net.reset();
    }
    return check;
}

}  // namespace

int main(int argc, char** argv) {
    // atof and atoi give 0 for text that is not a number, so such arguments end in the usage
    // message below.
    double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    int threads = argc > 2 ? std::atoi(argv[2]) : 4;
    if (seconds <= 0 || threads <= 0) {
        std::fprintf(stderr, "usage: bench_store_load [seconds-per-phase] [client-threads]\n");
        return 2;
    }
    // The process id keeps runs going on at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("velora-store-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    store::ServerOptions options;
    options.dbPath = (dir / "store.db").string();
    options.reset = true;
    int code = 0;
    {
        // Lives in an inner block so that the server is destroyed before the directory holding its
        // database is removed.
        store::StoreServer server(options);
        // run() gets a thread of its own, and the port is read only after waitUntilReady()
        // returns.
        std::thread serving([&] { server.run(); });
        server.waitUntilReady();
        int port = server.port();
        std::printf("store on port %d, %d client threads, %.1f s per phase, %u cores visible\n", port,
                    threads, seconds, std::thread::hardware_concurrency());

        const char* members[] = {"6100001", "6100002"};
        auto sum = runPhase(
            port, threads, seconds,
            [&](int t, long long i) {
                // Threads and requests alternate between the members: thread 0 starts with the
                // first, thread 1 with the second.
                return "memberid=" + std::string(members[(t + i) % 2]) + "&service=GetStampSum&";
            },
            [](const json& j) { return j.is_array(); });
        double sumP99 = report("GetStampSum", sum);

        // Read before the first transfer and again after the last, both while the server still
        // answers.
        const long long before[] = {balance(port, members[0]), balance(port, members[1])};
        auto transfer = runPhase(
            port, threads, seconds,
            [&](int t, long long i) {
                // Each thread reverses direction on every request, so if all are accepted its own
                // net effect is never more than one stamp.
                bool forward = (t + i) % 2 == 0;
                return std::string("memberid=") + members[forward ? 0 : 1] +
                       "&to_memberid=" + members[forward ? 1 : 0] +
                       "&stampid=12&amount=1&service=StampTransfer&";
            },
            [](const json& j) { return j.value("status", "") == "success"; });
        double transferP99 = report("StampTransfer", transfer);
        // The guard avoids dividing by zero when the first phase has no measurable p99.
        double ratio = sumP99 > 0 ? transferP99 / sumP99 : 0;
        std::printf(
            "StampTransfer p99 %.3f ms / GetStampSum p99 %.3f ms = %.1fx (goal: at most %.0fx) -> %s\n",
            transferP99, sumP99, ratio, kGoalRatio,
            ratio <= kGoalRatio ? "within the goal" : "ABOVE THE GOAL");
        const long long after[] = {balance(port, members[0]), balance(port, members[1])};
        std::error_code ec;
        // Read before the server stops, since SQLite normally deletes this log when the last
        // connection closes. The error code keeps a missing file from throwing, and 0.0 is printed
        // instead.
        auto logBytes = std::filesystem::file_size(options.dbPath + "-wal", ec);
        std::printf("write-ahead log file after the run: %.1f MB\n",
                    ec ? 0.0 : static_cast<double>(logBytes) / 1e6);
        server.stop();
        // The thread must be joined before its destructor runs, or the program would terminate.
        serving.join();

        long long accepted = transfer.requests - transfer.failures;
        LedgerCheck ledger = checkLedger(options.dbPath, members, before, after, accepted);
        std::printf(
            "stamps of type 12 held by the two members: before %lld, after %lld; %lld transfers "
            "accepted, %lld history rows -> %s\n",
            before[0] + before[1], after[0] + after[1], accepted, ledger.rows,
            ledger.exact ? "ledger exact" : "LEDGER MISMATCH");
        // Records the result instead of returning, so the directory is still removed below.
        if (!ledger.exact) code = 1;
    }
    std::filesystem::remove_all(dir);
    return code;
}
