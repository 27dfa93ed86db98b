// The frame recorder for measurements (VELORA_FRAMES=1): the event thread's CPU time of each
// shown frame, split into the loop pass, the render and the present, summed up at exit and
// for phases of an automation script. When the switch is off there is no recorder at all.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// Median, 95th percentile and count of a set of samples (milliseconds).
struct SampleSummary {
    std::size_t count = 0;
    double median = 0;
    double p95 = 0;
};
SampleSummary summarize(std::vector<double> samples);

class FrameRecorder {
public:
    // A recorder when VELORA_FRAMES is set (and not "0"), else null.
    static std::unique_ptr<FrameRecorder> fromEnvironment();

    // The parts of one pass of the front end, in order. A pass that shows nothing is not a
    // frame; its CPU time still counts for the phase's CPU per second.
    void passBegins();
    void loopDone();
    void renderDone();
    void presentDone(bool shown);

    // A measured stretch of a script: `beginPhase`, then `endPhase` gives the line
    // "@frames LABEL frames=N median-ms=… p95-ms=… max-ms=… cpu-ms-per-s=…" (the
    // process's CPU time over the phase's wall time).
    void beginPhase();
    std::optional<std::string> endPhase(const std::string& label);

    // "velora-frames frames=N loop-median-ms=… render-median-ms=… present-median-ms=…
    // total-median-ms=… total-p95-ms=…" over every frame of the run.
    std::string summary() const;

private:
    struct Frame {
        double loop = 0, render = 0, present = 0;
        double total() const { return loop + render + present; }
    };
    struct Phase {
        std::size_t firstFrame = 0;
        double cpuMs = 0;
        double wallMs = 0;
    };
    double passStart_ = 0, loopEnd_ = 0, renderEnd_ = 0;
    std::vector<Frame> frames_;
    std::optional<Phase> phase_;
};

}  // namespace shell
