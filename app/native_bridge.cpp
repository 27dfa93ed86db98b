// The native pieces every screen uses, on the engine's native layer.
#include "engine/native.h"
#include "member_app.h"

namespace velora {

void MemberApp::alert(const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttons, std::function<void(int)> listener) {
    // After a network failure the offline scene is the whole answer: an alert a callback
    // would add over it ("number not registered", "wrong data") tells the member something
    // untrue about a request that never got its reply.
    if (!runtime_.native || wentOffline_) return;
    runtime_.native->showAlert(title, message, buttons, std::move(listener), guard());
}

void MemberApp::hideActivityIndicator() {
    if (runtime_.native) runtime_.native->setActivityIndicator(false);
}

void MemberApp::showActivityIndicator() {
    if (runtime_.native) runtime_.native->setActivityIndicator(true);
}

void MemberApp::setStatusBarHidden(bool hidden) {
    if (runtime_.native)
        runtime_.native->setStatusBar(hidden ? eng::StatusBarMode::Hidden : eng::StatusBarMode::Visible);
}

void MemberApp::clearKeyboardFocus() {
    // A null field means that no field keeps the focus.
    if (runtime_.native) runtime_.native->setKeyboardFocus(nullptr);
}

}  // namespace velora
