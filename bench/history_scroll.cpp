// The stamp history with 10,000 rows at 1080 × 1920 (run on one core: taskset -c 0):
//   BM_HistoryReply     a GetStamp reply of 10,000 records decoded, kept as the rows the
//                       page shows, handed to the table view and drawn once (the app's
//                       part of opening the page, without the network and the console dump)
//   BM_HistoryReplyByEntry  the same, the reply read entry by entry, each record becoming
//                       its row as it is decoded (as the page reads it)
//   BM_HistoryDecode    the same reply decoded only (the web-service client's part)
//   BM_HistoryRowsByEntry  the reply read entry by entry into rows, nothing drawn
//   BM_HistoryCheckOnly the parser's pass over the reply building nothing (the floor of
//                       any decoding with this parser)
//   BM_HistoryDump      its console dump built (print_r's lines, not written anywhere)
//   BM_HistoryScroll/N  each frame of a drag through the list at N units a frame: rows are
//                       built as they scroll in, recycled as they leave, and drawn
// Per-frame medians and 95th percentiles are reported as counters (milliseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "class/myapp.h"
#include "class/pages/stamp_history_rows.h"
#include "engine/json_decode.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/stage.h"
#include "engine/widget.h"
#include "frame_timing.h"
#include "lib/print_r.h"

namespace {

constexpr int kRows = 10000;
// The list's place on the page: under the navigation bar and header strip, above the bar.
constexpr double kTop = 100, kBottom = 550;

std::string historyReply(int rows) {
    nlohmann::json list = nlohmann::json::array();
    for (int n = rows; n > 0; --n)
        list.push_back(
            {{"DocNo", "DOC" + std::to_string(100000 + n)},
             {"PromotionName", n % 3 == 0   ? "ส่วนลด 50 บาท"
                               : n % 3 == 1 ? "แลกแก้วน้ำเวโลรา"
                                            : ""},
             {"dates",
              {{"date", "2026-12-23 17:38:02.000000"}, {"timezone_type", 3}, {"timezone", "Asia/Bangkok"}}},
             {"Receive", n % 4 == 0 ? "0" : std::to_string(1 + n % 5)},
             {"Used", n % 4 == 0 ? "2" : "0"},
             {"Remain", std::to_string(1000 + n)},
             {"SumTotal", n % 2 == 0 ? std::to_string(100 + n % 900) + ".0000" : ".0000"},
             {"StampID", "12"}});
    return list.dump();
}

std::vector<velora::stamps::HistoryEntry> entriesOf(const std::string& body) {
    const auto reply = nlohmann::json::parse(body);
    std::vector<velora::stamps::HistoryEntry> entries;
    entries.reserve(reply.size());
    for (const auto& record : reply) entries.push_back(velora::stamps::historyEntry(record));
    return entries;
}

std::vector<velora::stamps::HistoryEntry> entriesByEntry(const std::string& body) {
    std::vector<velora::stamps::HistoryEntry> entries;
    const auto decoded = eng::decodeJsonEntries(
        body, [&](const nlohmann::json& record) { entries.push_back(velora::stamps::historyEntry(record)); });
    if (!decoded.value) std::abort();
    return entries;
}

struct HistoryScreen {
    eng::Stage stage;
    eng::Renderer renderer{stage};
    eng::Runtime runtime;  // no files: every row shows the fallback stamp picture
    std::shared_ptr<std::vector<velora::stamps::HistoryEntry>> entries =
        std::make_shared<std::vector<velora::stamps::HistoryEntry>>();
    eng::TableView* table = nullptr;

    HistoryScreen() {
        velora::myapp.mainFont = std::string(eng::kRegularFont);
        velora::myapp.mainFontBold = std::string(eng::kLightFont);
        stage.setDevicePixelSize({1080, 1920});
        runtime.stage = &stage;
        auto* page = stage.root().add<eng::Rectangle>(320, 580);
        page->setAnchor(0, 0);
        page->setFill(eng::Color::rgb255(238, 238, 238));
        table = stage.root().add<eng::TableView>(320, kBottom - kTop);
        table->setAnchor(0, 0);
        table->setPosition(0, kTop);
        table->onRowRender = [this](const eng::RowRenderEvent& e) {
            velora::stamps::renderHistoryRow(e, (*entries)[static_cast<std::size_t>(e.index)], runtime);
        };
    }
    void show(std::vector<velora::stamps::HistoryEntry> rows) {
        *entries = std::move(rows);
        table->setRows(static_cast<int>(entries->size()), velora::stamps::kHistoryRowHeight);
        renderer.renderFrame();
    }
};

// From the reply's text to the rows shown, the reply read by `read` into history rows.
template <class Read>
void timeReplyToRows(benchmark::State& state, Read read) {
    const std::string body = historyReply(kRows);
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<HistoryScreen>();
        screen->renderer.renderFrame();
        state.ResumeTiming();
        ms.push_back(benchtiming::timedMs([&] { screen->show(read(body)); }));
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    benchtiming::reportTimes(state, ms);
}

void BM_HistoryReply(benchmark::State& state) { timeReplyToRows(state, entriesOf); }
BENCHMARK(BM_HistoryReply)->Unit(benchmark::kMillisecond);

void BM_HistoryReplyByEntry(benchmark::State& state) { timeReplyToRows(state, entriesByEntry); }
BENCHMARK(BM_HistoryReplyByEntry)->Unit(benchmark::kMillisecond);

void BM_HistoryRowsByEntry(benchmark::State& state) {
    const std::string body = historyReply(kRows);
    for (auto _ : state) benchmark::DoNotOptimize(entriesByEntry(body));
}
BENCHMARK(BM_HistoryRowsByEntry)->Unit(benchmark::kMillisecond);

void BM_HistoryCheckOnly(benchmark::State& state) {
    const std::string body = historyReply(kRows);
    for (auto _ : state)
        if (!nlohmann::json::accept(body)) std::abort();
}
BENCHMARK(BM_HistoryCheckOnly)->Unit(benchmark::kMillisecond);

void BM_HistoryDecode(benchmark::State& state) {
    const std::string body = historyReply(kRows);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(body, nullptr, false));
}
BENCHMARK(BM_HistoryDecode)->Unit(benchmark::kMillisecond);

void BM_HistoryDump(benchmark::State& state) {
    const auto reply = nlohmann::json::parse(historyReply(kRows));
    for (auto _ : state) benchmark::DoNotOptimize(velora::print_r_lines(reply));
}
BENCHMARK(BM_HistoryDump)->Unit(benchmark::kMillisecond);

void BM_HistoryScroll(benchmark::State& state) {
    HistoryScreen screen;
    screen.show(entriesOf(historyReply(kRows)));
    benchtiming::timeScrolling(state, *screen.table, screen.renderer);
}
BENCHMARK(BM_HistoryScroll)->Arg(4)->Arg(16)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
