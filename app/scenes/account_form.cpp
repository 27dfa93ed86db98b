/*
 * Builds the widgets the account scenes share, adding each to the caller's group and returning it
 * so that the scene can go on working with it. Both public button functions set only what differs
 * between them and leave the common look and the release handler to addButton. The phone field is
 * likewise an ordinary form field with an icon and a number keyboard added.
 */
#include "scenes/account_form.h"

#include "class/myapp.h"
#include "lib/kit/palette.h"
#include "lib/lib_language.h"
#include "scenes/scene_parts.h"

namespace velora {
namespace {

constexpr double kFieldWidth = 190;
constexpr double kFieldHeight = 35;
constexpr double kIconSize = 30;
constexpr double kIconGap = 10;
constexpr double kButtonHeight = 35;

eng::Button* addButton(eng::Group& parent, eng::ButtonStyle style, double cx, double cy,
                       std::function<void()> onRelease) {
    // `style` is a copy; the values set here replace the caller's, while width, corners, label and
    // outline pass through.
    style.height = kButtonHeight;
    style.fill = kit::kFormButton;
    style.fillOver = kit::kFormButton.withAlpha(0.7);
    style.font = myapp.mainFont;
    style.fontSize = 20;
    style.labelColor = eng::colors::white;
    style.labelColorOver = kit::kLabelOverGrey;
    auto* button = parent.add<eng::Button>(style);
    // The name follows the label, so two buttons with the same label share a name.
    button->setName("button:" + style.label);
    button->setPosition(cx, cy);
    // An empty `onRelease` is allowed: without the check, a release would call an empty
    // std::function, which throws.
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

eng::TextField* addFormField(eng::Group& parent, double cx, double cy, double width, double height,
                             const std::string& placeholder, const std::string& font, double fontSize) {
    auto* field = parent.add<eng::TextField>(width, height);
    field->setPosition(cx, cy);
    field->setPlaceholder(placeholder);
    field->setFont(font, fontSize);
    return field;
}

eng::TextField* addPhoneField(eng::Group& parent, double cx, double cy) {
    // The icon's centre is cx - 95 - 10 - 15: with cx = 160 it lies at 40, spans 25 to 55 and
    // leaves 10 before the field's edge at 65.
    addImage(parent, "assets/J_regis_mobile.png", cx - kFieldWidth / 2 - kIconGap - kIconSize / 2, cy,
             kIconSize, kIconSize);
    auto* field =
        addFormField(parent, cx, cy, kFieldWidth, kFieldHeight, dict("telephone"), myapp.mainFontBold, 18);
    field->setKeyboard(eng::KeyboardType::Number);
    return field;
}

eng::Button* addAccountButton(eng::Group& parent, const std::string& label, double cx, double cy,
                              double width, std::function<void()> onRelease) {
    eng::ButtonStyle style;
    style.width = width;
    style.cornerRadius = 8;
    style.label = label;
    return addButton(parent, style, cx, cy, std::move(onRelease));
}

eng::Button* addAccountBackButton(eng::Group& parent, std::function<void()> onRelease) {
    constexpr double kWidth = 130;
    eng::ButtonStyle style;
    style.width = kWidth;
    style.cornerRadius = 17;
    style.stroke = kit::kStoreRed;
    style.strokeOver = kit::kStoreRed;
    style.strokeWidth = 4;
    style.label = "ย้อนกลับ";
    // Keeps the left edge at 20: the centre is at x = 85 and, on the 580-high screen, y = 555.
    return addButton(parent, style, 20 + kWidth / 2, conH - 25, std::move(onRelease));
}

}  // namespace velora
