// Frame cost of scrolling a long text box at 1080 × 1920 (run on one core: taskset -c 0):
// the news page's 300 × 335 box with 39 lines of Thai text, moved a few units each frame as a
// dragging finger moves it. Per-frame median and 95th percentile (milliseconds), and how
// many text layouts the frames made (scrolling should make none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/renderer.h"
#include "engine/stage.h"

namespace {

void BM_TextBoxScrollFrame(benchmark::State& state) {
    eng::Stage stage;
    stage.setDevicePixelSize({1080, 1920});
    eng::Renderer renderer{stage};
    auto* background = stage.root().add<eng::Rectangle>(320, 580);
    background->setAnchor(0, 0);
    background->setFill(eng::colors::white);
    std::string text;
    for (int i = 1; i <= 39; ++i) text += "บรรทัดที่ " + std::to_string(i) + " ของข่าวเทศกาลอาหารไทยที่ลานกิจกรรม\n";
    auto* box = stage.root().add<eng::TextField>(300, 335, true);
    box->setEditable(false);
    box->setFont(std::string(eng::kRegularFont), 16);
    box->setText(text);
    box->setAnchor(0.5, 0);
    box->setPosition(160, 190);
    renderer.renderFrame();
    const double max = box->maxScrollOffset();
    const auto layoutsBefore = eng::TextEngine::layoutsMade();
    std::vector<double> ms;
    double offset = 0, step = 3;
    for (auto _ : state) {
        offset += step;
        if (offset >= max || offset <= 0) step = -step;
        box->setScrollOffset(offset);
        const auto start = std::chrono::steady_clock::now();
        renderer.renderFrame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["layouts_made"] = double(eng::TextEngine::layoutsMade() - layoutsBefore);
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}
BENCHMARK(BM_TextBoxScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
