// The phone's status bar strip at the top of the canvas: hidden, on white, or translucent
// over the scene (or over a colour the scene gives), with a fixed clock and a battery.
#pragma once

#include <optional>
#include <string>

#include "engine/display.h"

namespace eng {

class Stage;

enum class StatusBarMode { Hidden, Visible, Translucent };

class StatusBar {
public:
    explicit StatusBar(Stage& stage);
    ~StatusBar();
    StatusBar(const StatusBar&) = delete;
    StatusBar& operator=(const StatusBar&) = delete;

    // The clock's font; used from the next rebuild of the bar.
    void setFont(std::string bold) { font_ = std::move(bold); }
    void setMode(StatusBarMode mode);
    StatusBarMode mode() const { return mode_; }
    // The colour a translucent bar lies on (none: the scene shows through).
    void setBackdrop(std::optional<Color> color);
    // The height the bar takes at the top of the canvas (0 when hidden).
    double height() const { return mode_ == StatusBarMode::Hidden ? 0 : kHeight; }

    static constexpr double kHeight = 20;

private:
    void rebuild();

    Stage& stage_;
    std::string font_ = "sans bold";
    Group* layer_ = nullptr;
    StatusBarMode mode_ = StatusBarMode::Visible;
    std::optional<Color> backdrop_;
};

}  // namespace eng
