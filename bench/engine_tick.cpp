// One pass of the engine loop with a busy screen: 2,000 display objects in pages of groups,
// 50 transitions running, a repeating timer, and the renderer's collection of the dirty
// areas. No drawing. Run: build/bench/bench_engine_tick --benchmark_repetitions=10
#include <benchmark/benchmark.h>

#include "engine/display.h"
#include "engine/loop.h"
#include "engine/stage.h"
#include "engine/transition.h"

namespace {

void BM_EngineTick(benchmark::State& state) {
    eng::ManualClock clock;
    eng::Loop loop(clock);
    eng::Stage stage(&loop);
    eng::Transitions transitions(loop);

    // 20 pages of 100 objects: rows of a group with a background, a label and an icon.
    std::vector<eng::Node*> movers;
    int objects = 0;
    for (int page = 0; page < 20; ++page) {
        auto* group = stage.root().add<eng::Group>();
        ++objects;
        group->setPosition(0, page * 5.0);
        while (objects < (page + 1) * 100) {
            auto* row = group->add<eng::Group>();
            row->setPosition(10, (objects % 100) * 6.0);
            auto* bg = row->add<eng::Rectangle>(300, 40);
            bg->setFill(eng::Color::gray(0.95));
            auto* label = row->add<eng::Text>("แสตมป์ " + std::to_string(objects), "ThaiSansNeue-Regular", 20);
            label->setBox(200, 0);
            objects += 3;
            if (movers.size() < 50 && objects % 7 == 0) movers.push_back(label);
            if (movers.size() < 50 && objects % 11 == 0) movers.push_back(bg);
        }
    }
    for (std::size_t i = 0; i < movers.size(); ++i) {
        transitions.to(*movers[i], eng::Tween()
                                       .x(400)
                                       .alpha(0.2)
                                       .time(1'000'000'000)
                                       .easing(i % 2 ? eng::Easing::OutExpo : eng::Easing::InOutQuad));
    }
    int ticks = 0;
    loop.every(100, 0, [&](int) { ++ticks; });

    eng::Millis now = 0;
    loop.runOnce();
    stage.takeDirty();
    for (auto _ : state) {
        now += 17;
        clock.set(now);
        loop.runOnce();
        auto dirty = stage.takeDirty();
        benchmark::DoNotOptimize(dirty.data());
    }
    state.counters["objects"] = objects;
    state.counters["transitions"] = static_cast<double>(transitions.count());
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_EngineTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
