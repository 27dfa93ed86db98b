// The one scanner call of the screens.
#pragma once

#include <functional>
#include <string>

#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/scanner.h"

namespace velora::kit {

// Opens the scanner with `options` (none: only a listener). A read code goes to `onText`,
// an error (a cancel included, or no scanner on the device) to `onError`. Nothing runs
// once `guard`'s owner is gone.
void openScanner(eng::Runtime& runtime, std::function<void(const std::string& text)> onText,
                 std::function<void(const eng::ScanError& error)> onError, eng::Guard guard,
                 eng::ScanOptions options = {});

}  // namespace velora::kit
