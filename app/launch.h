// The member app's entry points for the program: build the app on a runtime and run its
// start-up sequence, or print the phrase table for translators.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/runtime.h"

namespace velora {

struct LaunchOptions {
    std::filesystem::path configFile;  // empty: built-in defaults (the stand-in service)
};

class MemberApp;

// Starts the app; the returned object must outlive the loop run. Never throws: a bad
// configuration is reported on the console and the defaults are used.
std::shared_ptr<MemberApp> launchApp(eng::Runtime& runtime, const LaunchOptions& options);

// `velora --print-dictionary`: every phrase row as one JSON object a line.
void printDictionary();

}  // namespace velora
