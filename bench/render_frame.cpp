// Frame costs of the renderer at 1080 × 1920 (run on one core: taskset -c 0):
// a full redraw of a realistic page, each frame of a side-menu slide and of a scene slide
// (moving layers, and drawn directly with no layers: /layers:0), a frame in which
// nothing changed, and each frame of the dashboard's banners fading in. Per-frame medians and 95th
// percentiles are reported as counters (milliseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <vector>

#include "engine/display.h"
#include "engine/renderer.h"
#include "engine/stage.h"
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

// The dashboard's two banners (files of 620 x 400 and 620 x 310, enlarged to their boxes)
// fading in together on the page's ground, as each turn of the carousels draws them: one
// iteration is one frame of the 200 ms fade (12 steps), every 13th the next turn. With
// /fade_copies:1 a banner fading in place is blended from its copy at the size drawn (as
// many as the fade budget holds: the top one), with /fade_copies:0 each frame resamples both.
void BM_BannerFade(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velora-bench-banners";
    std::filesystem::create_directories(folder);
    auto writeBanner = [&](const char* name, int w, int h) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(s);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.63, 0.06, 0.13);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.12, 0.38, 0.55);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        for (int i = 0; i < 12; ++i) {  // soft circles, as the store's banners have
            cairo_arc(cr, (i * 97) % w, (i * 61) % h, 30 + i * 5, 0, 6.3);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.15);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, (folder / name).c_str());
        cairo_surface_destroy(s);
    };
    writeBanner("top.png", 620, 400);
    writeBanner("middle.png", 620, 310);
    eng::Stage stage;
    stage.setDevicePixelSize({1080, 1920});
    eng::Renderer renderer(stage, eng::directoryResolver(folder, folder, folder, folder));
    if (!state.range(0)) renderer.setFadeBudget(0);
    auto* ground = stage.root().add<eng::Rectangle>(320, 522);
    ground->setAnchor(0, 0);
    ground->setPosition(0, 58);
    ground->setFill(eng::Color::rgb(0.96, 0.96, 0.96));
    std::vector<eng::Image*> banners;
    for (const auto& [file, y, h] : {std::tuple{"top.png", 63.0, 200.0}, {"middle.png", 268.0, 155.0}}) {
        auto* frame = stage.root().add<eng::Container>(310, h);
        frame->setAnchor(0, 0);
        frame->setPosition(5, y);
        auto* banner = frame->add<eng::Image>(file, eng::BaseDir::Temporary, 310, h);
        banner->setAnchor(0, 0);
        banners.push_back(banner);
    }
    renderer.renderFrame();
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        const double alpha = (step++ % 13) / 12.0;
        for (auto* banner : banners) banner->setAlpha(alpha);
        ms.push_back(benchtiming::timedMs([&] { renderer.renderFrame(); }));
    }
    report(state, ms);
    state.counters["fade_copy_mb"] = double(renderer.keptFadeBytes()) / (1 << 20);
    state.counters["resampled_copies"] = double(renderer.stats().pictureScales);
}
BENCHMARK(BM_BannerFade)->ArgName("fade_copies")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
