// The native layer, complete without a platform: alert dialogs (queued, newest on top),
// keyboard focus and editing of text fields, the on-screen keyboard area, the activity
// indicator and the status bar. Everything it shows is built from display nodes in the
// stage's overlay, so the renderer draws it like the rest.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/loop.h"

namespace eng {

class Stage;

// Which alert button was pressed: 1 for the first button, 2 for the second, ...;
// 0 when the alert was cancelled without a button (cancelAlert).
using AlertListener = std::function<void(int button)>;

struct AlertInfo {
    int id = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};

enum class StatusBarMode { Hidden, Visible, Translucent };

class Native {
public:
    Native(Loop& loop, Stage& stage);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    // Fonts of the dialogs and the keyboard (names the renderer knows).
    void setDialogFonts(std::string regular, std::string bold);

    // ---- alerts ----
    // Shows an alert above everything; returns its id. No buttons: one "OK" button.
    // The listener runs after the alert has closed; with a guard it is skipped once the
    // guard's owner is gone.
    int showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                  AlertListener listener = {}, Guard guard = {});
    // The alert on top (the newest), if any.
    std::optional<AlertInfo> topAlert() const;
    std::vector<AlertInfo> alerts() const;  // oldest first
    // Presses a button of the top alert by its label (the first match) or by its 1-based
    // index; false when there is no alert or no such button.
    bool pressAlertButton(const std::string& label);
    bool pressAlertButton(int index);
    // Closes an alert (the top one by default) without a button: the listener gets 0.
    bool cancelAlert(int id = 0);

    // ---- text fields and the keyboard ----
    // Gives the keyboard focus to a field (its editing begins and the keyboard shows) or,
    // with null, takes it away (editing ends and the keyboard hides).
    void setKeyboardFocus(TextField* field);
    TextField* keyboardFocus() const;
    bool keyboardVisible() const;
    // Hears every change of the keyboard focus, after the editing events it caused (a
    // focused field that is removed counts too). The id removes the listener again.
    int addFocusListener(std::function<void()> listener, Guard guard = {});
    void removeFocusListener(int id);
    // What the phone's back key does first: with the keyboard up it puts it away (editing
    // ends) and answers true; with no keyboard it answers false and the app may take the key.
    bool dismissKeyboard();
    double keyboardHeight() const { return kKeyboardHeight; }
    // Typing into the focused field (the shell's keyboard, automation). A number
    // keyboard only types digits; a single-line field drops line breaks. Each call is one
    // "editing" event. False when no field has the focus or nothing was typed.
    bool typeText(const std::string& utf8);
    bool deleteBackward();
    // The return key: a line break for a text box; for a single-line field "submitted",
    // and then, unless the listener moved the focus on, editing ends and the keyboard goes
    // away, as a phone's return key does.
    bool submit();

    // ---- activity indicator ----
    // While it shows, touches do not reach the app.
    void setActivityIndicator(bool visible);
    bool activityIndicatorVisible() const;

    // ---- status bar ----
    void setStatusBar(StatusBarMode mode);
    StatusBarMode statusBar() const { return statusBar_; }
    // The colour a translucent bar lies on (none: the scene shows through). A scene whose
    // pages lift above the keyboard gives its own top colour, so a lifted page slides under
    // the bar as under a phone's, never under the clock.
    void setStatusBarBackdrop(std::optional<Color> color);
    // The height the status bar takes at the top of the canvas (0 when hidden).
    double statusBarHeight() const { return statusBar_ == StatusBarMode::Hidden ? 0 : kStatusBarHeight; }

    static constexpr double kKeyboardHeight = 216;
    // The keyboard's ground, for a scene that wants the strip above the keys to match them.
    static constexpr Color kKeyboardColor = Color::rgb255(209, 212, 217);
    static constexpr double kStatusBarHeight = 20;

private:
    struct Alert {
        AlertInfo info;
        AlertListener listener;
        Guard guard;
        Group* view = nullptr;
    };

    void buildAlertView(Alert& alert);
    void restackAlerts();
    bool closeAlert(int id, int button);
    void emitEdit(TextField& field, EditEvent event);
    void showKeyboard(KeyboardType type);
    void hideKeyboard();
    void buildKeyboard(KeyboardType type);
    void pressKey(const std::string& key);
    void fieldTapped(TextField& field);
    void checkFocusAlive();
    void notifyFocusChanged();
    void rebuildStatusBar();
    void spin();

    Loop& loop_;
    Stage& stage_;
    std::string fontRegular_ = "sans";
    std::string fontBold_ = "sans bold";

    Group* statusLayer_ = nullptr;
    Group* keyboardLayer_ = nullptr;
    Group* activityLayer_ = nullptr;
    Group* alertLayer_ = nullptr;

    std::vector<Alert> alerts_;
    int nextAlertId_ = 1;

    TextField* focus_ = nullptr;
    Guard focusGuard_;
    std::optional<KeyboardType> keyboardShown_;
    struct FocusListener {
        std::function<void()> fn;
        Guard guard;
    };
    std::map<int, FocusListener> focusListeners_;
    int nextFocusListener_ = 1;

    Node* spinner_ = nullptr;
    TimerId spinTimer_;
    StatusBarMode statusBar_ = StatusBarMode::Visible;
    std::optional<Color> statusBarBackdrop_;
    int removalHook_ = 0;
    Lifetime lifetime_;
};

}  // namespace eng
