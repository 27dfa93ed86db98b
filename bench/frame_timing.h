// What the frame benchmarks share: timing one call in milliseconds, reporting a run's times
// as median and 95th-percentile counters, and the frames of a table scrolled step by step.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/renderer.h"
#include "engine/widget.h"

namespace benchtiming {

template <class Fn>
double timedMs(Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline void reportTimes(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// Each iteration scrolls `table` on by the benchmark's argument (back to the top past its
// end) and draws the frame; the rows built at the end are reported with the times.
inline void timeScrolling(benchmark::State& state, eng::TableView& table, eng::Renderer& renderer) {
    const double step = static_cast<double>(state.range(0));
    double offset = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        offset += step;
        if (offset > table.maxScrollOffset()) offset = 0;
        ms.push_back(timedMs([&] {
            table.scrollToY(offset);
            renderer.renderFrame();
        }));
    }
    state.counters["built_rows"] = double(table.builtRows().size());
    reportTimes(state, ms);
}

}  // namespace benchtiming
