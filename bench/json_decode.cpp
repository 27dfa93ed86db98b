// What the nesting bound costs a reply: decoding a picture list of a thousand records with
// the depth scan in front of the parser against the parser alone, and refusing a reply two
// million levels deep.
//   bench_json_decode --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/json_decode.h"

namespace {

const std::string& pictureList() {
    static const std::string text = [] {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < 1000; ++i)
            list.push_back({{"id", std::to_string(i)},
                            {"url", "http://127.0.0.1:8642/velora/app/img/" + std::to_string(i) + ".png"},
                            {"name", "โปรโมชั่น \"พิเศษ\" [" + std::to_string(i) + "]"},
                            {"detail", {{"date", "2026-12-31"}, {"tags", {"a", "b"}}}}});
        return list.dump();
    }();
    return text;
}

void BM_DecodeWithDepthScan(benchmark::State& state) {
    for (auto _ : state) {
        auto decoded = eng::decodeJson(pictureList());
        if (!decoded.value) std::abort();
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pictureList().size()));
}
BENCHMARK(BM_DecodeWithDepthScan)->Unit(benchmark::kMicrosecond);

void BM_ParseAlone(benchmark::State& state) {
    for (auto _ : state) {
        auto value = nlohmann::json::parse(pictureList(), nullptr, false);
        if (value.is_discarded()) std::abort();
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pictureList().size()));
}
BENCHMARK(BM_ParseAlone)->Unit(benchmark::kMicrosecond);

void BM_RefuseTwoMillionLevels(benchmark::State& state) {
    const std::string deep = std::string(2'000'000, '[') + std::string(2'000'000, ']');
    for (auto _ : state) {
        auto decoded = eng::decodeJson(deep);
        if (decoded.value) std::abort();
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_RefuseTwoMillionLevels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
