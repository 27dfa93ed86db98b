/*
 * Builds the panel, dark buttons and text field of the registration look and adds each to the
 * caller's group. The buttons are made in two steps: one helper returns a complete style, which a
 * caller may still change, and another creates the button from it. Some functions share name and
 * parameters with those in `velora`, so a source that sees both headers and has a using-directive
 * for this namespace cannot call them unqualified.
 */
#include "scenes/register_parts.h"

#include "class/myapp.h"

namespace velora::registration {

namespace {

// Reads the main font when called, so the font must be set before a scene builds its buttons.
eng::ButtonStyle darkButton(const std::string& label, double width, double height, double radius) {
    eng::ButtonStyle style;
    style.width = width;
    style.height = height;
    style.cornerRadius = radius;
    style.fill = kButtonDark;
    style.fillOver = kButtonDark.withAlpha(0.7);
    style.label = label;
    style.font = myapp.mainFont;
    style.fontSize = 20;
    style.labelColor = eng::colors::white;
    style.labelColorOver = eng::Color::gray(0.85);
    return style;
}

eng::Button* addButton(eng::Group& parent, const eng::ButtonStyle& style, double cx, double cy,
                       std::function<void()> onRelease) {
    auto* button = parent.add<eng::Button>(style);
    button->setName("button:" + style.label);
    button->setPosition(cx, cy);
    // The callback is moved into the button's own handler, and an empty one is skipped because
    // calling it would throw.
    button->onRelease = [onRelease = std::move(onRelease)](const eng::TouchEvent&) {
        if (onRelease) onRelease();
    };
    return button;
}

}  // namespace

eng::RoundedRect* addPanel(eng::Group& parent, double width, double height, double radius, double cx,
                           double cy) {
    auto* panel = parent.add<eng::RoundedRect>(width, height, radius);
    panel->setPosition(cx, cy);
    panel->setFill(eng::colors::white);
    return panel;
}

eng::Button* addSignupButton(eng::Group& parent, double cx, double cy, std::function<void()> onRelease) {
    return addButton(parent, darkButton("สมัครสมาชิก", 130, 35, 8), cx, cy, std::move(onRelease));
}

eng::Button* addBackButton(eng::Group& parent, std::function<void()> onRelease) {
    constexpr double kWidth = 130, kHeight = 35;
    // A radius of 17 on a height of 35 makes the ends almost half circles.
    eng::ButtonStyle style = darkButton("ย้อนกลับ", kWidth, kHeight, 17);
    // The outline goes into the style before the button is created from it.
    style.stroke = kOutlineRed;
    style.strokeOver = kOutlineRed;
    style.strokeWidth = 4;
    return addButton(parent, style, 20 + kWidth / 2, conH - 25, std::move(onRelease));
}

eng::TextField* addFormField(eng::Group& parent, double cx, double cy, double width, double height,
                             const std::string& placeholder, const std::string& font, double fontSize) {
    auto* field = parent.add<eng::TextField>(width, height);
    field->setPosition(cx, cy);
    field->setPlaceholder(placeholder);
    field->setFont(font, fontSize);
    return field;
}

}  // namespace velora::registration
