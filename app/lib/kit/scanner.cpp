#include "lib/kit/scanner.h"

namespace velora::kit {

void openScanner(eng::Runtime& runtime, std::function<void(const std::string& text)> onText,
                 std::function<void(const eng::ScanError& error)> onError, eng::Guard guard,
                 eng::ScanOptions options) {
    if (!runtime.scanner) {
        if (onError) onError({"unavailable", "no scanner"});
        return;
    }
    runtime.scanner->open(
        std::move(options),
        [onText = std::move(onText), onError = std::move(onError), guard](const eng::ScanResult& result) {
            if (!guard.alive()) return;
            if (result.ok()) {
                if (onText) onText(*result.text);
            } else if (onError) {
                onError(result.error);
            }
        },
        guard);
}

}  // namespace velora::kit
