// The whole program around an app: reads the command line, opens the window (or runs
// headless), builds the engine's services, starts the app, runs the automation script and
// returns the exit status. `velora` is this with the member app; tests use a demo app.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/runtime.h"
#include "shell/options.h"

namespace shell {

struct AppEntry {
    std::string title = "VELORA";
    // Builds the app on the runtime; what it returns lives until the loop has stopped.
    std::function<std::shared_ptr<void>(eng::Runtime& runtime, const Options& options)> launch;
    // --print-dictionary (optional).
    std::function<void()> printDictionary;
};

// Exit status: 0; 1 when an automation command failed; 2 for a bad command line, an
// unreadable script, an unusable data folder or no display without --headless.
int runProgram(int argc, char** argv, const AppEntry& app);

// Environment switches for measurements:
//   VELORA_STATS=1                 print "velora-stats ..." (frames drawn, first frame) to stderr at exit
//   VELORA_EXIT_AFTER_FIRST_FRAME=1  stop right after the first frame is on screen
//   VELORA_FRAMES=1                the frame recorder (shell/frame_recorder.h): "velora-frames ..."
//                                  at exit, `frames begin` / `frames end LABEL` in scripts
struct RunSwitches {
    bool stats = false;
    bool exitAfterFirstFrame = false;
    static RunSwitches fromEnvironment();
};

}  // namespace shell
