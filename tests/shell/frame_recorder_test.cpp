// The frame recorder's figures: medians and 95th percentiles of frame times, frames counted
// only when they showed something, and phases of a script measured on their own.
#include "shell/frame_recorder.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(FrameRecorder, SummaryIsTheMedianAndTheNearestRankP95) {
    struct Case {
        std::vector<double> samples;
        std::size_t count;
        double median, p95;
    };
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
    const Case cases[] = {
        {{}, 0, 0, 0}, {{4}, 1, 4, 4}, {{3, 1}, 2, 2, 3}, {{5, 1, 9}, 3, 5, 9}, {hundred, 100, 50.5, 95},
    };
    for (const auto& c : cases) {
        const auto s = shell::summarize(c.samples);
        EXPECT_EQ(s.count, c.count);
        EXPECT_DOUBLE_EQ(s.median, c.median);
        EXPECT_DOUBLE_EQ(s.p95, c.p95);
    }
}

// Burns the event thread's CPU for about `ms`.
void busy(double ms) {
    timespec start{}, now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    do clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    while ((now.tv_sec - start.tv_sec) * 1e3 + (now.tv_nsec - start.tv_nsec) / 1e6 < ms);
}

void pass(shell::FrameRecorder& recorder, double renderMs, bool shown) {
    recorder.passBegins();
    recorder.loopDone();
    busy(renderMs);
    recorder.renderDone();
    recorder.presentDone(shown);
}

double figure(const std::string& line, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(line, m, std::regex(key + "=([0-9.]+)"))) return -1;
    return std::stod(m[1]);
}

TEST(FrameRecorder, PhasesCountOnlyTheirShownFrames) {
    shell::FrameRecorder recorder;
    EXPECT_FALSE(recorder.endPhase("early"));  // no phase begun
    pass(recorder, 1, true);
    recorder.beginPhase();
    pass(recorder, 4, true);
    pass(recorder, 4, true);
    pass(recorder, 20, false);  // drew nothing: not a frame
    const auto line = recorder.endPhase("fade");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rfind("@frames fade frames=2 ", 0), 0u) << *line;
    EXPECT_GE(figure(*line, "median-ms"), 4);
    EXPECT_LT(figure(*line, "median-ms"), 15);
    // The CPU of the pass that showed nothing still counts towards the phase's CPU.
    EXPECT_GE(figure(*line, "cpu-ms"), 4 + 4 + 20);
    EXPECT_GT(figure(*line, "cpu-ms-per-s"), 0);
    EXPECT_FALSE(recorder.endPhase("fade"));  // a phase ends once

    const std::string summary = recorder.summary();
    EXPECT_EQ(summary.rfind("velora-frames frames=3 ", 0), 0u) << summary;
    EXPECT_GE(figure(summary, "render-median-ms"), 4);
    EXPECT_GE(figure(summary, "total-p95-ms"), figure(summary, "total-median-ms"));
}

}  // namespace
