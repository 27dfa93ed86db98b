/*
 * Makes button styles and turns a style into a working button. Styles are plain values: filledLook
 * sets the common base, the other looks change a copy of it, and addButton completes its own copy
 * with the label and the app's font before creating the button.
 */
#include "lib/kit/button.h"

#include "class/myapp.h"

namespace velora::kit {

namespace {

constexpr double kFormButtonHeight = 35;

// The account forms' dark button, its label a little greyer while held.
eng::ButtonStyle formBase(double width, double cornerRadius) {
    eng::ButtonStyle style = filledLook(width, kFormButtonHeight, kFormButton, cornerRadius, kTextLarge);
    // Replaces the paler held colour that filledLook has just set, so it must come after that
    // call.
    style.labelColorOver = kLabelOverGrey;
    return style;
}

}  // namespace

eng::ButtonStyle filledLook(double width, double height, eng::Color fill, double cornerRadius,
                            double fontSize) {
    eng::ButtonStyle style;
    style.width = width;
    style.height = height;
    style.cornerRadius = cornerRadius;
    style.fill = fill;
    // The held fill is worked out here once; code that later changes `fill` in a style must change
    // `fillOver` too.
    style.fillOver = fill.withAlpha(0.7);
    style.fontSize = fontSize;
    style.labelColor = eng::colors::white;
    style.labelColorOver = kLabelOverPale;
    return style;
}

eng::ButtonStyle withLabelColor(eng::ButtonStyle look, eng::Color color) {
    look.labelColor = color;
    // Both label colours change together, otherwise a held button would fall back to the held
    // colour of the old look.
    look.labelColorOver = color.withAlpha(0.6);
    return look;
}

eng::ButtonStyle pageLook() { return filledLook(160, 40, kStoreRed, 6, kTextLarge); }

eng::ButtonStyle formLook(double width) { return formBase(width, 8); }

eng::ButtonStyle outlinedLook(double width) {
    eng::ButtonStyle style = formBase(width, 17);
    style.stroke = kStoreRed;
    // The same stroke in both states keeps the outline steady while the fill and label change
    // under the finger.
    style.strokeOver = kStoreRed;
    style.strokeWidth = 4;
    return style;
}

eng::Button* addButton(eng::Group& parent, const std::string& label, double cx, double cy,
                       eng::ButtonStyle look, std::function<void()> onRelease,
                       std::function<void()> onPress) {
    look.label = label;
    // While the app has no font name yet, the style's own font stays.
    if (!myapp.mainFont.empty()) look.font = myapp.mainFont;
    auto* button = parent.add<eng::Button>(look);
    button->setName("button:" + label);
    button->setPosition(cx, cy);
    // The touch event is dropped, and an empty `onRelease` is allowed: calling an empty
    // std::function would throw.
    button->onRelease = [onRelease = std::move(onRelease)](const eng::TouchEvent&) {
        if (onRelease) onRelease();
    };
    if (onPress) button->onPress = [onPress = std::move(onPress)](const eng::TouchEvent&) { onPress(); };
    return button;
}

eng::Button* addButton(eng::Group& parent, const std::string& label, double cx, double cy, double width,
                       double height, eng::Color fill, std::function<void()> onRelease, double cornerRadius,
                       double fontSize) {
    return addButton(parent, label, cx, cy, filledLook(width, height, fill, cornerRadius, fontSize),
                     std::move(onRelease));
}

}  // namespace velora::kit
