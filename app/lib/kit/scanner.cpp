#include "lib/kit/scanner.h"

#include "lib/server_numbers.h"
#include "member_app.h"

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

void openMemberScanner(MemberApp& app, eng::Runtime& runtime,
                       std::function<void(const std::string& id)> onMemberId,
                       std::function<void(const eng::ScanError& error)> onError, eng::Guard guard) {
    MemberApp* shown = &app;
    openScanner(
        runtime,
        [shown, onMemberId = std::move(onMemberId)](const std::string& text) {
            if (auto id = memberIdFromText(text)) {
                if (onMemberId) onMemberId(*id);
            } else {
                shown->alert("ข้อมูลผิดพลาด", kNotAMemberCode, {"OK"});
            }
        },
        std::move(onError), std::move(guard));
}

}  // namespace velora::kit
