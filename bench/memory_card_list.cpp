// The list of saved memory cards with 500 cards at 1080 × 1920 (run on one core:
// taskset -c 0 build/bench/bench_memory_card_list):
//   BM_CardListOpen      what opening the list costs the app: every card read from the
//                        database file (SHOW_DATA2), handed to the table view and the first
//                        frame drawn (only the rows in view and its margin are built)
//   BM_CardListScroll/N  each frame of a drag through the list at N units a frame: rows are
//                        built as they scroll in, recycled as they leave, and drawn
//   BM_CardListFilter    one step of the search field: all 500 cards matched against what
//                        is typed (Thai words, Latin, digits, a word found nowhere), the
//                        list laid out again with the cards kept and the frame drawn
// Per-frame medians and 95th percentiles are reported as counters (milliseconds).
//
// Measured 2026-12-23 on the shared build machine (under load from other builds),
// RelWithDebInfo, with the colour emoji face installed, medians of 5 repetitions
// (taskset -c 0 build/bench/bench_memory_card_list --benchmark_repetitions=5
//  --benchmark_report_aggregates_only=true):
//   BM_CardListOpen         median 24.9 ms, p95 26.9 ms (4 rows built of 500)
//   BM_CardListScroll/4     median  1.7 ms, p95  2.7 ms a frame
//   BM_CardListScroll/16    median  1.8 ms, p95  5.7 ms a frame
//   BM_CardListScroll/40    median  2.5 ms, p95  7.1 ms a frame
// Measured 2027-01-03 the same way (--benchmark_filter=Filter, 5 repetitions):
//   BM_CardListFilter       median  5.4 ms, p95  7.0 ms a step
// and in the running app (PARTS=cards MODES=headless bench/app_frames.sh build 3): the
// search stretch's p95 and longest frame 8.7 ms, medians of 3 runs: a step of the search
// fits in one frame at 60 Hz.
// Opening costs under two frames at 60 Hz, far below a pause a member sees, and a scrolling
// frame stays well within its 16.7 ms. Opening measured the same with the emoji face absent
// (median 25 to 27 ms either way over four runs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "class/db.h"
#include "class/myapp.h"
#include "class/pages/memory_card_frame.h"
#include "class/pages/memory_card_rules.h"
#include "engine/console.h"
#include "engine/fonts.h"
#include "engine/renderer.h"
#include "engine/stage.h"
#include "engine/widget.h"
#include "frame_timing.h"
#include "lib/code_bars.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCards = 500;
// The list's place on the page: under the navigation bar and heading strip, above the bar.
constexpr double kTop = 124, kBottom = 530;

const char* const kTemplates[] = {"star.png", "mk.png", "fuji.png", "redcard.png", "bluecard.png"};

// A database file holding 500 cards, made once per run and removed at its end.
struct CardFile {
    fs::path path = fs::temp_directory_path() / ("velora-bench-cards-" + std::to_string(::getpid()) + ".db");
    ~CardFile() {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

fs::path cardFile() {
    static const CardFile kept;
    static const fs::path file = [] {
        const fs::path& f = kept.path;
        fs::remove(f);
        velora::Db db;
        db.connect(f);
        for (int n = 1; n <= kCards; ++n)
            db.SET_DATA2({"ร้านค้าที่ " + std::to_string(n) + " Tom's", "สมชาย ใจดี " + std::to_string(n),
                          "บัตรสมาชิก\nบรรทัดสอง", kTemplates[n % 5], "วันที่ : 12/23/26 18:00:00",
                          std::to_string(8850999000000LL + n)});
        return f;
    }();
    return file;
}

struct CardListScreen {
    eng::Stage stage;
    eng::Renderer renderer{stage};
    eng::Lifetime owner;
    eng::TableView* table = nullptr;

    CardListScreen() {
        velora::myapp.mainFont = std::string(eng::kRegularFont);
        velora::myapp.mainFontBold = std::string(eng::kLightFont);
        velora::myapp.FontBarcode = "fre3of9x";
        stage.setDevicePixelSize({1080, 1920});
        auto* page = stage.root().add<eng::Rectangle>(320, 580);
        page->setAnchor(0, 0);
        page->setFill(eng::colors::white);
    }
    void open(velora::Db& db) {
        table = velora::cards::addCardList(stage.root(), velora::codes::deviceGrid(stage.root(), stage),
                                           db.SHOW_DATA2(), kTop, kBottom, {}, owner.guard());
        renderer.renderFrame();
    }
};

void BM_CardListOpen(benchmark::State& state) {
    eng::console::Capture quiet;
    velora::Db db;
    db.connect(cardFile());
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<CardListScreen>();
        screen->renderer.renderFrame();
        state.ResumeTiming();
        ms.push_back(benchtiming::timedMs([&] { screen->open(db); }));
        state.PauseTiming();
        state.counters["built_rows"] = double(screen->table->builtRows().size());
        screen.reset();
        state.ResumeTiming();
    }
    benchtiming::reportTimes(state, ms);
}
BENCHMARK(BM_CardListOpen)->Unit(benchmark::kMillisecond);

void BM_CardListScroll(benchmark::State& state) {
    eng::console::Capture quiet;
    velora::Db db;
    db.connect(cardFile());
    CardListScreen screen;
    screen.open(db);
    benchtiming::timeScrolling(state, *screen.table, screen.renderer);
}
BENCHMARK(BM_CardListScroll)->Arg(4)->Arg(16)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_CardListFilter(benchmark::State& state) {
    eng::console::Capture quiet;
    velora::Db db;
    db.connect(cardFile());
    CardListScreen screen;
    const auto all = db.SHOW_DATA2();
    auto shown = std::make_shared<std::vector<velora::MemoryCardRow>>(all);
    screen.table = velora::cards::addCardList(screen.stage.root(),
                                              velora::codes::deviceGrid(screen.stage.root(), screen.stage),
                                              shown, kTop, kBottom, {}, screen.owner.guard());
    screen.renderer.renderFrame();
    const char* const typed[] = {"ร", "ร้านค้า", "ร้านค้าที่ 4", "สมชาย 49", "TOM'S", "885099900004", "zz", ""};
    std::vector<double> ms;
    std::size_t step = 0;
    for (auto _ : state) {
        const char* query = typed[step++ % std::size(typed)];
        ms.push_back(benchtiming::timedMs([&] {
            *shown = velora::cards::shownCards(all, query, false);
            velora::cards::refillCardList(*screen.table, shown->size());
            screen.renderer.renderFrame();
        }));
    }
    benchtiming::reportTimes(state, ms);
}
BENCHMARK(BM_CardListFilter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
