// The native layer, complete without a platform: one place for the app to reach the alert
// dialogs, keyboard focus and typing, the on-screen keyboard, the activity indicator and
// the status bar (each its own module). Everything it shows is built from display nodes in
// the stage's overlay, so the renderer draws it like the rest.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/activity_indicator.h"
#include "engine/alerts.h"
#include "engine/display.h"
#include "engine/keyboard_view.h"
#include "engine/lifetime.h"
#include "engine/loop.h"
#include "engine/status_bar.h"
#include "engine/text_input.h"

namespace eng {

class Stage;

class Native {
public:
    Native(Loop& loop, Stage& stage);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    // Fonts of the dialogs and the keyboard (names the renderer knows).
    void setDialogFonts(std::string regular, std::string bold);

    // ---- alerts (see alerts.h) ----
    int showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                  AlertListener listener = {}, Guard guard = {}) {
        return alerts_.show(title, message, std::move(buttons), std::move(listener), std::move(guard));
    }
    std::optional<AlertInfo> topAlert() const { return alerts_.top(); }
    std::vector<AlertInfo> alerts() const { return alerts_.all(); }  // oldest first
    bool pressAlertButton(const std::string& label) { return alerts_.pressButton(label); }
    bool pressAlertButton(int index) { return alerts_.pressButton(index); }
    bool cancelAlert(int id = 0) { return alerts_.cancel(id); }

    // ---- text fields and the keyboard (see text_input.h) ----
    void setKeyboardFocus(TextField* field) { input_.setFocus(field); }
    TextField* keyboardFocus() const { return input_.focus(); }
    bool keyboardVisible() const { return keyboard_.visible(); }
    int addFocusListener(std::function<void()> listener, Guard guard = {}) {
        return input_.addFocusListener(std::move(listener), std::move(guard));
    }
    void removeFocusListener(int id) { input_.removeFocusListener(id); }
    // What the phone's back key does first: with the keyboard up it puts it away (editing
    // ends) and answers true; with no keyboard it answers false and the app may take the key.
    bool dismissKeyboard() { return input_.dismiss(); }
    double keyboardHeight() const { return kKeyboardHeight; }
    // Typing into the focused field (the shell's keyboard, automation).
    bool typeText(const std::string& utf8) { return input_.typeText(utf8); }
    bool deleteBackward() { return input_.deleteBackward(); }
    bool submit() { return input_.submit(); }

    // ---- activity indicator (see activity_indicator.h) ----
    void setActivityIndicator(bool visible) { activity_.setVisible(visible); }
    bool activityIndicatorVisible() const { return activity_.visible(); }

    // ---- status bar (see status_bar.h) ----
    void setStatusBar(StatusBarMode mode) { statusBar_.setMode(mode); }
    StatusBarMode statusBar() const { return statusBar_.mode(); }
    // A scene whose pages lift above the keyboard gives its own top colour, so a lifted
    // page slides under the bar as under a phone's, never under the clock.
    void setStatusBarBackdrop(std::optional<Color> color) { statusBar_.setBackdrop(color); }
    double statusBarHeight() const { return statusBar_.height(); }

    static constexpr double kKeyboardHeight = KeyboardView::kHeight;
    static constexpr Color kKeyboardColor = KeyboardView::kColor;
    static constexpr double kStatusBarHeight = StatusBar::kHeight;

private:
    // Built in this order, so the overlay stacks them so: the status bar lowest, the
    // alerts on top.
    StatusBar statusBar_;
    KeyboardView keyboard_;
    ActivityIndicator activity_;
    Alerts alerts_;
    TextInput input_;
};

}  // namespace eng
