// What the app spends on its own side of a web-service call and a database access: encoding
// a request body, decoding and dumping a list reply, and a key written and read back.
#include <unistd.h>

#include <filesystem>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "class/db.h"
#include "engine/console.h"
#include "engine/fake_http.h"
#include "engine/loop.h"
#include "lib/form_body.h"
#include "lib/lib_api.h"

namespace {

using namespace velora;

// The fields mix text, an integer, a fraction, Thai text with a space and "&" that need escaping,
// and an absent value. They are built once outside the loop, so encoding alone is timed.
void BM_EncodeBody(benchmark::State& state) {
    Fields fields{{"memberid", "6100001"},    {"stamp", "12"},         {"promusesid", "104"},
                  {"discount", 15},           {"price", 1250.5},       {"personid", "STAFF-0007-01"},
                  {"name", "สมชาย ใจดี & co"}, {"absent", std::nullopt}};
    for (auto _ : state) benchmark::DoNotOptimize(encodeFormBody(fields));
}
BENCHMARK(BM_EncodeBody);

// A list of `n` promotion records, as list_promotion_uses answers.
std::string promotionList(int n) {
    // An explicit array makes a list of no records dump as [] instead of null.
    nlohmann::json list = nlohmann::json::array();
    // Ids start at 100, so ten records run from 100 to 109.
    for (int i = 0; i < n; ++i)
        list.push_back({{"id", std::to_string(100 + i)},
                        {"name", "ส่วนลด 10% ทุกเมนู"},
                        {"stop", {{"date", "2025-12-31 00:00:00"}}},
                        {"discount", "10"},
                        {"disstamp", "5"},
                        {"detail", "ใช้แสตมป์แลกส่วนลดที่ร้านค้าที่ร่วมรายการ"},
                        {"StampID", "12"},
                        {"url", "http://127.0.0.1:8642/velora/app/promotion/1.png"}});
    return list.dump();
}

// The fake client hands over the same body on every pass, so no network time is counted. The empty
// console sink drops the dumped text: making the lines is measured, writing them out is not.
void BM_ListReplyDecodeAndDump(benchmark::State& state) {
    auto previous = eng::console::setSink([](std::string_view) {});
    eng::ManualClock clock;
    eng::Loop loop(clock);
    eng::FakeHttpClient http(loop);
    Api api(http, "http://service.test/api/webservice.php", {});
    const std::string body = promotionList(static_cast<int>(state.range(0)));
    std::size_t records = 0;
    for (auto _ : state) {
        // The request has to be sent before the next line can answer it, as the newest one in the
        // list. A failed reply adds nothing to the count.
        api.list_promotion_uses({{"memberid", "6100001"}, {"remark", "test"}},
                                [&](const ApiReply& r) { records += r ? r->size() : 0; });
        http.answer(http.requests().back().id, body);
    }
    benchmark::DoNotOptimize(records);
    // Passes times body size lets the report show bytes per second, which makes the 10 and 100
    // record runs comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
    eng::console::setSink(previous);
}
BENCHMARK(BM_ListReplyDecodeAndDump)->Arg(10)->Arg(100);

// Each pass writes a new number, so no write repeats the value already stored, and then reads it
// back.
void BM_DbSetAndGet(benchmark::State& state) {
    auto previous = eng::console::setSink([](std::string_view) {});
    // The process id in the directory name keeps two runs at the same time out of each other's
    // database.
    auto dir = std::filesystem::temp_directory_path() / ("velora-bench-db-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner block ends the database object before its directory is removed.
        Db db;
        db.connect(dir / "data.db");
        int n = 0;
        for (auto _ : state) {
            db.SET_DATA("member_token", n++);
            benchmark::DoNotOptimize(db.GET_DATA("member_token"));
        }
        db.closeDB();
    }
    std::filesystem::remove_all(dir);
    eng::console::setSink(previous);
}
BENCHMARK(BM_DbSetAndGet);

// Reads alone: the key is written once before the loop, so comparing with BM_DbSetAndGet shows
// roughly what the write costs.
void BM_DbGet(benchmark::State& state) {
    auto previous = eng::console::setSink([](std::string_view) {});
    auto dir = std::filesystem::temp_directory_path() / ("velora-bench-dbget-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        Db db;
        db.connect(dir / "data.db");
        db.SET_DATA("member_id", "6100001");
        for (auto _ : state) benchmark::DoNotOptimize(db.GET_DATA("member_id"));
        db.closeDB();
    }
    std::filesystem::remove_all(dir);
    eng::console::setSink(previous);
}
BENCHMARK(BM_DbGet);

}  // namespace

BENCHMARK_MAIN();
