// The button widget: a shape, a picture or a text look with a label, pressed on touch-down
// and released on touch-up inside; the button keeps the touch it began.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/box_group.h"
#include "engine/display.h"

namespace eng {

struct ButtonStyle {
    double width = 0;  // 0: the picture's natural size, or the label's size
    double height = 0;
    // Shape look (used when no picture is given).
    bool shape = true;  // false: a text-only button
    double cornerRadius = 0;
    Color fill = Color::gray(0.9);
    Color fillOver = Color::gray(0.7);
    Color stroke = Color::none();
    Color strokeOver = Color::none();
    double strokeWidth = 0;
    // Picture look: the default picture and the one shown while pressed.
    std::string defaultFile;
    std::string overFile;
    BaseDir baseDir = BaseDir::Resource;
    // Label.
    std::string label;
    std::string font = "sans";
    double fontSize = 17;
    Color labelColor = colors::black;
    Color labelColorOver = Color::gray(0.4);
    double labelXOffset = 0;
    double labelYOffset = 0;
};

// Pressed on touch-down, released on touch-up inside. The button keeps the touch it began.
class Button : public BoxGroup {
public:
    using Handler = std::function<void(const TouchEvent& event)>;

    explicit Button(ButtonStyle style);

    Handler onPress;    // touch began
    Handler onRelease;  // touch ended inside the button
    Handler onEvent;    // every phase (ended also outside, cancelled)

    const std::string& label() const { return style_.label; }
    void setLabel(std::string label);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool pressed() const { return pressed_; }
    const ButtonStyle& style() const { return style_; }

private:
    void layout() override;
    void setPressed(bool on);
    bool handleTouch(const TouchEvent& e);

    ButtonStyle style_;
    Shape* background_ = nullptr;
    Image* picture_ = nullptr;
    Image* pictureOver_ = nullptr;
    Text* text_ = nullptr;
    bool enabled_ = true;
    bool pressed_ = false;
    // The touch that began on the button; only its end releases it (an end whose touch
    // began on a page that has since been replaced by this one does not).
    std::optional<int> touchId_;
};

}  // namespace eng
