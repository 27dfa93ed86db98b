// Frame costs of the renderer at 1080 × 1920 (run on one core: taskset -c 0):
// a full redraw of a realistic page, each frame of a side-menu slide and of a scene slide
// (moving layers, and drawn directly with no layers: /layers:0), and a frame in which
// nothing changed. Per-frame medians and 95th
// percentiles are reported as counters (milliseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/renderer.h"
#include "frame_timing.h"
#include "render_page.h"

namespace {

struct Device {
    eng::Stage stage;
    eng::Renderer renderer{stage};
    Device() { stage.setDevicePixelSize({1080, 1920}); }
};

void report(benchmark::State& state, std::vector<double>& ms, const eng::Renderer* renderer = nullptr) {
    if (renderer) {
        state.counters["layer_builds"] = double(renderer->stats().layerBuilds);
        state.counters["layer_blits"] = double(renderer->stats().layerBlits);
    }
    benchtiming::reportTimes(state, ms);
}

void BM_FullPage(benchmark::State& state) {
    Device d;
    benchpage::buildPage(d.stage.root());
    d.renderer.renderFrame();  // pictures decoded, layouts made
    std::vector<double> ms;
    for (auto _ : state) {
        d.stage.invalidateAll();
        ms.push_back(benchtiming::timedMs([&] { d.renderer.renderFrame(); }));
    }
    report(state, ms);
    // To look at what is being measured: VELORA_BENCH_SCREENSHOT=page.png
    if (const char* path = std::getenv("VELORA_BENCH_SCREENSHOT")) d.renderer.saveScreenshot(path);
}
BENCHMARK(BM_FullPage)->Unit(benchmark::kMillisecond);

// The same page over a full-screen background picture enlarged from 640 x 1160 (as the
// app's scenes have): the background is resampled from the file where it is drawn.
void BM_FullPageOverBackground(benchmark::State& state) {
    Device d;
    auto* background = d.stage.root().add<eng::Image>("assets/bg_main.png", eng::BaseDir::Resource, 320, 580);
    background->setPosition(160, 290);
    benchpage::buildPage(d.stage.root());
    d.renderer.renderFrame();
    std::vector<double> ms;
    for (auto _ : state) {
        d.stage.invalidateAll();
        ms.push_back(benchtiming::timedMs([&] { d.renderer.renderFrame(); }));
    }
    report(state, ms);
    state.counters["kept_picture_mb"] = double(d.renderer.keptPictureBytes()) / (1 << 20);
}
BENCHMARK(BM_FullPageOverBackground)->Unit(benchmark::kMillisecond);

// The content layer slides right over the side menu and back, one frame per step
// (18 frames each way: 300 ms at 60 frames per second).
void BM_SideMenuSlide(benchmark::State& state) {
    Device d;
    if (!state.range(0)) d.renderer.setLayerBudget(0);  // drawn directly, as without a window
    benchpage::buildSideMenu(d.stage.root());
    auto* layer = d.stage.root().add<eng::Group>();
    layer->setCacheAsLayer(true);
    benchpage::buildPage(*layer);
    d.renderer.renderFrame();
    const auto layoutsBefore = eng::TextEngine::layoutsMade();
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        const int phase = step++ % 36;
        const double t = phase < 18 ? (phase + 1) / 18.0 : (35 - phase) / 18.0;
        layer->setX(233 * (1 - (1 - t) * (1 - t)));  // ease out
        ms.push_back(benchtiming::timedMs([&] { d.renderer.renderFrame(); }));
    }
    report(state, ms, &d.renderer);
    state.counters["layouts_made"] = double(eng::TextEngine::layoutsMade() - layoutsBefore);
}
BENCHMARK(BM_SideMenuSlide)->ArgName("layers")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Slide left: the old scene leaves to the left while the new one comes in from the right.
void BM_SceneSlide(benchmark::State& state) {
    Device d;
    if (!state.range(0)) d.renderer.setLayerBudget(0);  // drawn directly, as without a window
    auto* outgoing = d.stage.root().add<eng::Group>();
    auto* incoming = d.stage.root().add<eng::Group>();
    outgoing->setCacheAsLayer(true);
    incoming->setCacheAsLayer(true);
    benchpage::buildPage(*outgoing);
    benchpage::buildSideMenu(*incoming);
    incoming->setX(320);
    d.renderer.renderFrame();
    const auto layoutsBefore = eng::TextEngine::layoutsMade();
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        const double t = (step++ % 18 + 1) / 18.0;
        outgoing->setX(-320 * t);
        incoming->setX(320 * (1 - t));
        ms.push_back(benchtiming::timedMs([&] { d.renderer.renderFrame(); }));
    }
    report(state, ms, &d.renderer);
    state.counters["layouts_made"] = double(eng::TextEngine::layoutsMade() - layoutsBefore);
}
BENCHMARK(BM_SceneSlide)->ArgName("layers")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same slide with a full-screen background picture in each scene, as the app's
// scenes have: one scene fits the layer budget, the other is drawn directly.
void BM_SceneSlideOverBackgrounds(benchmark::State& state) {
    Device d;
    if (!state.range(0)) d.renderer.setLayerBudget(0);  // drawn directly, as without a window
    auto* outgoing = d.stage.root().add<eng::Group>();
    auto* incoming = d.stage.root().add<eng::Group>();
    for (auto* scene : {outgoing, incoming}) {
        scene->setCacheAsLayer(true);
        auto* background = scene->add<eng::Image>("assets/bg_main.png", eng::BaseDir::Resource, 320, 580);
        background->setPosition(160, 290);
    }
    benchpage::buildPage(*outgoing);
    benchpage::buildSideMenu(*incoming);
    incoming->setX(320);
    d.renderer.renderFrame();
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        const double t = (step++ % 18 + 1) / 18.0;
        outgoing->setX(-320 * t);
        incoming->setX(320 * (1 - t));
        ms.push_back(benchtiming::timedMs([&] { d.renderer.renderFrame(); }));
    }
    report(state, ms, &d.renderer);
    state.counters["kept_mb"] =
        double(d.renderer.keptPictureBytes() + d.renderer.keptLayerBytes()) / (1 << 20);
}
BENCHMARK(BM_SceneSlideOverBackgrounds)->ArgName("layers")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State& state) {
    Device d;
    benchpage::buildPage(d.stage.root());
    d.renderer.renderFrame();
    const auto layoutsBefore = eng::TextEngine::layoutsMade();
    for (auto _ : state) benchmark::DoNotOptimize(d.renderer.renderFrame());
    state.counters["layouts_made"] = double(eng::TextEngine::layoutsMade() - layoutsBefore);
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
