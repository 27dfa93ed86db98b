/*
 * Opens the runtime's scanner and sorts its result into a text or an error. The calls are layered:
 * openMemberScanner goes through openScanner, which goes through openCodeScanner, where the
 * scanner itself is opened. The guard travels down with them, so its check there covers the
 * handlers above.
 */
#include "lib/kit/scanner.h"

#include "lib/server_numbers.h"
#include "member_app.h"

namespace velora::kit {

void openScanner(eng::Runtime& runtime, std::function<void(const std::string& text)> onText,
                 std::function<void(const eng::ScanError& error)> onError, eng::Guard guard,
                 eng::ScanOptions options) {
    openCodeScanner(
        runtime,
        [onText = std::move(onText)](const std::string& text, const std::string&) {
            // The wrapper around onText is never empty, so openCodeScanner's own test cannot catch
            // an empty onText; it is tested here.
            if (onText) onText(text);
        },
        std::move(onError), std::move(guard), std::move(options));
}

void openCodeScanner(eng::Runtime& runtime,
                     std::function<void(const std::string& text, const std::string& format)> onCode,
                     std::function<void(const eng::ScanError& error)> onError, eng::Guard guard,
                     eng::ScanOptions options) {
    if (!runtime.scanner) {
        // Runs before openCodeScanner returns, so a caller must be ready for onError at once.
        if (onError) onError({"unavailable", "no scanner"});
        return;
    }
    runtime.scanner->open(
        std::move(options),
        [onCode = std::move(onCode), onError = std::move(onError), guard](const eng::ScanResult& result) {
            if (!guard.alive()) return;
            if (result.ok()) {
                if (onCode) onCode(*result.text, result.format);
            } else if (onError) {
                onError(result.error);
            }
        },
        guard);
}

void openMemberScanner(MemberApp& app, eng::Runtime& runtime,
                       std::function<void(const std::string& id)> onMemberId,
                       std::function<void(const eng::ScanError& error)> onError, eng::Guard guard) {
    // Captured as a pointer and used after this call has returned, so app must live at least as
    // long as the guard's owner.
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
