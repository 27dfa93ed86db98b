/*
 * Draws once before the first wait, then alternates a wait in the loop with a draw until quit is
 * requested. A pass whose render comes back empty is still reported to the recorder but not
 * counted as a frame.
 */
#include "shell/front_end.h"

#include <sys/resource.h>

namespace shell {

double processCpuMillis() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Joins whole seconds and microseconds: 2 s and 500000 µs give 2000.0 + 500.0 = 2500.0 ms.
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void FrameCounter::count() {
    // Only the first call stamps the times; later calls just add to the count.
    if (!firstFrameAt) {
        firstFrameAt = std::chrono::steady_clock::now();
        firstFrameCpuMs = processCpuMillis();
    }
    ++frames;
}

void runHeadless(Services& services, const RunSwitches& switches, FrameCounter& frames) {
    auto& loop = services.loop();
    auto& renderer = services.renderer();
    FrameRecorder* recorder = frames.recorder;
    auto drawFrame = [&] {
        const bool shown = !renderer.renderFrame().empty();
        if (recorder) {
            recorder->renderDone();
            recorder->presentDone(shown);  // nothing to present without a window
        }
        if (!shown) return;
        frames.count();
        if (switches.exitAfterFirstFrame) loop.quit();
    };
    if (recorder) recorder->passBegins();
    drawFrame();
    while (!loop.quitRequested()) {
        if (recorder) recorder->passBegins();
        loop.waitAndRun(kLongestSleep);
        if (recorder) recorder->loopDone();
        drawFrame();
    }
}

}  // namespace shell
