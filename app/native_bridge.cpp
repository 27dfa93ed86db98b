// The native pieces every screen uses, on the engine's native layer.
#include "engine/native.h"
#include "member_app.h"

namespace velora {

// The listener gets the pressed button's position counted from 1, so with two labels 2 means the
// second.
void MemberApp::alert(const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttons, std::function<void(int)> listener) {
    // With no native layer the alert is dropped and the listener never runs.
    if (!runtime_.native) return;
    // This guard is the app's, so a listener that captures a scene must also check the scene's own
    // guard.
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
