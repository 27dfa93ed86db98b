/*
 * Measures the CPU time of each shown frame, split into loop, render and present, and turns the
 * samples into report lines. For each pass the marks must be called in order: passBegins,
 * loopDone, renderDone, presentDone. Frames pile up in frames_; a phase remembers only where in
 * that list it began, and summary() covers the whole list.
 */
#include "shell/frame_recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace shell {

namespace {
double clockMillis(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}
// Only the event thread's own work: a helper thread (name lookups) does not count to a frame.
double threadCpu() { return clockMillis(CLOCK_THREAD_CPUTIME_ID); }

// Output is cut at 255 characters, which a long label can reach.
std::string format(const char* pattern, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}
}  // namespace

SampleSummary summarize(std::vector<double> samples) {
    SampleSummary s;
    s.count = samples.size();
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // An even count takes the mean of the middle two: 1, 2, 3, 4 gives 2.5.
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    // The nearest-rank 95th percentile: the smallest sample with 95 % of them at or below it.
    const std::size_t rank = (n * 95 + 99) / 100;
    // For 20 samples the rank is (1900 + 99) / 100 = 19, so index 18.
    s.p95 = samples[std::max<std::size_t>(rank, 1) - 1];
    return s;
}

std::unique_ptr<FrameRecorder> FrameRecorder::fromEnvironment() {
    const char* v = std::getenv("VELORA_FRAMES");
    if (!v || !*v || std::strcmp(v, "0") == 0) return nullptr;
    return std::make_unique<FrameRecorder>();
}

// All marks start equal, so a step that is skipped counts as zero.
void FrameRecorder::passBegins() { passStart_ = loopEnd_ = renderEnd_ = threadCpu(); }

void FrameRecorder::loopDone() { loopEnd_ = renderEnd_ = threadCpu(); }

void FrameRecorder::renderDone() { renderEnd_ = threadCpu(); }

void FrameRecorder::presentDone(bool shown) {
    // A pass that showed nothing leaves no sample.
    if (!shown) return;
    const double now = threadCpu();
    frames_.push_back({loopEnd_ - passStart_, renderEnd_ - loopEnd_, now - renderEnd_});
}

void FrameRecorder::beginPhase() {
    phase_ = Phase{frames_.size(), clockMillis(CLOCK_PROCESS_CPUTIME_ID), clockMillis(CLOCK_MONOTONIC)};
}

std::optional<std::string> FrameRecorder::endPhase(const std::string& label) {
    if (!phase_) return std::nullopt;
    // CPU time of the whole process, helper threads included, unlike the per-frame figures.
    const double cpu = clockMillis(CLOCK_PROCESS_CPUTIME_ID) - phase_->cpuMs;
    const double wall = clockMillis(CLOCK_MONOTONIC) - phase_->wallMs;
    std::vector<double> totals;
    for (std::size_t i = phase_->firstFrame; i < frames_.size(); ++i) totals.push_back(frames_[i].total());
    phase_.reset();
    // Has to come before summarize, which takes the list over. 50 ms of CPU over 2000 ms of wall
    // time is reported as 25 per second.
    const double longest = totals.empty() ? 0.0 : *std::max_element(totals.begin(), totals.end());
    const SampleSummary s = summarize(std::move(totals));
    return format(
        "@frames %s frames=%zu median-ms=%.2f p95-ms=%.2f max-ms=%.2f cpu-ms=%.2f cpu-ms-per-s=%.2f",
        label.c_str(), s.count, s.median, s.p95, longest, cpu, wall > 0 ? cpu * 1000.0 / wall : 0.0);
}

std::string FrameRecorder::summary() const {
    std::vector<double> loop, render, present, total;
    for (const Frame& f : frames_) {
        loop.push_back(f.loop);
        render.push_back(f.render);
        present.push_back(f.present);
        total.push_back(f.total());
    }
    const SampleSummary t = summarize(total);
    return format(
        "velora-frames frames=%zu loop-median-ms=%.2f render-median-ms=%.2f present-median-ms=%.2f "
        "total-median-ms=%.2f total-p95-ms=%.2f",
        t.count, summarize(loop).median, summarize(render).median, summarize(present).median, t.median,
        t.p95);
}

}  // namespace shell
