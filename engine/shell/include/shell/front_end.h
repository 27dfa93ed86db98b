// What the two front ends (headless and the desktop window) share: the frame counters,
// and the run loop contract. Each runs the loop until quit, drawing a frame after every
// pass that changed something, and sleeping until the next timer, touch or network event.
#pragma once

#include <chrono>
#include <optional>

#include "engine/loop.h"
#include "shell/frame_recorder.h"
#include "shell/program.h"
#include "shell/services.h"

namespace shell {

struct FrameCounter {
    long frames = 0;  // frames that put pixels on the screen
    std::optional<std::chrono::steady_clock::time_point> firstFrameAt;
    double firstFrameCpuMs = 0;         // process CPU time when the first frame was shown
    FrameRecorder* recorder = nullptr;  // VELORA_FRAMES: the front end reports each pass to it
    void count();
};

// The longest single sleep when nothing at all is due (a signal or a descriptor still
// wakes the loop at once).
inline constexpr eng::Millis kLongestSleep = 60'000;

// Runs without a window until the loop is told to quit.
// Process CPU time (user + system) so far, in ms.
double processCpuMillis();

void runHeadless(Services& services, const RunSwitches& switches, FrameCounter& frames);

}  // namespace shell
