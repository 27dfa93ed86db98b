// Alert dialogs of the native layer: queued, the newest on top, only the oldest dimming the
// app; each closes with a button (or is cancelled) and tells its listener which.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/lifetime.h"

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

class Alerts {
public:
    explicit Alerts(Stage& stage);
    ~Alerts();
    Alerts(const Alerts&) = delete;
    Alerts& operator=(const Alerts&) = delete;

    void setFonts(std::string regular, std::string bold);

    // Shows an alert above everything; returns its id. No buttons: one "OK" button.
    // The listener runs after the alert has closed; with a guard it is skipped once the
    // guard's owner is gone.
    int show(const std::string& title, const std::string& message, std::vector<std::string> buttons,
             AlertListener listener = {}, Guard guard = {});
    // The alert on top (the newest), if any.
    std::optional<AlertInfo> top() const;
    std::vector<AlertInfo> all() const;  // oldest first
    // Presses a button of the top alert by its label (the first match) or by its 1-based
    // index; false when there is no alert or no such button.
    bool pressButton(const std::string& label);
    bool pressButton(int index);
    // Closes an alert (the top one by default) without a button: the listener gets 0.
    bool cancel(int id = 0);

private:
    struct Alert {
        AlertInfo info;
        AlertListener listener;
        Guard guard;
        Group* view = nullptr;
    };

    void buildView(Alert& alert);
    void restack();
    bool close(int id, int button);

    Stage& stage_;
    std::string fontRegular_ = "sans";
    std::string fontBold_ = "sans bold";
    Group* layer_ = nullptr;
    std::vector<Alert> alerts_;
    int nextId_ = 1;
};

}  // namespace eng
