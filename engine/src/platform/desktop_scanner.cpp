/*
 * Keeps at most one scan request waiting and hands its listener a single result. open stores the
 * request; an answer, a decoded picture, a failure or a cancel then goes through finish, which
 * empties the slot before it calls out. A request whose guard has died counts as closed.
 */
#include "engine/scanner.h"

namespace eng {

void DesktopScanner::open(ScanOptions options, ScanListener listener, Guard guard) {
    if (isOpen()) finish(ScanResult{std::nullopt, ScanError{kScanCancelled, kScanCancelledMessage}, {}});
    pending_ = Pending{std::move(options), std::move(listener), std::move(guard)};
    if (onChange_) onChange_();
}

bool DesktopScanner::isOpen() const { return pending_ && pending_->guard.alive(); }

const ScanOptions* DesktopScanner::options() const { return isOpen() ? &pending_->options : nullptr; }

bool DesktopScanner::finish(const ScanResult& result) {
    if (!isOpen()) {
        // A request with a dead guard may still fill the slot; it is dropped without a result or a
        // change notice.
        pending_.reset();
        return false;
    }
    Pending taken = std::move(*pending_);
    pending_.reset();  // the listener may open the scanner again
    if (onChange_) onChange_();
    // The guard is asked again because onChange_ ran in between and may have ended the owner.
    if (taken.listener && taken.guard.alive()) taken.listener(result);
    return true;
}

bool DesktopScanner::answer(std::string text, std::string format) {
    return finish(ScanResult{std::move(text), {}, std::move(format)});
}

bool DesktopScanner::cancel() {
    return finish(ScanResult{std::nullopt, ScanError{kScanCancelled, kScanCancelledMessage}, {}});
}

bool DesktopScanner::fail(ScanError error) { return finish(ScanResult{std::nullopt, std::move(error), {}}); }

bool DesktopScanner::answerImage(const std::filesystem::path& file) {
    if (!isOpen()) return false;
    auto decoded =
        decodeBarcodeFile(file, pending_->options.symbologies, limits_ ? *limits_ : kDefaultPictureLimits);
    if (auto* code = std::get_if<ScannedCode>(&decoded))
        return answer(std::move(code->text), std::move(code->format));
    return fail(std::get<ScanError>(std::move(decoded)));
}

}  // namespace eng
