/*
 * Assembles the parts of the account forms from engine nodes and the kit's own button and picture
 * helpers. Each function adds its part to the given parent and returns it, so the caller can go on
 * to set it up; addPhoneField builds on addFormField and returns only the field, not the icon.
 */
#include "lib/kit/form.h"

#include "class/myapp.h"
#include "lib/kit/button.h"
#include "lib/kit/pictures.h"
#include "lib/lib_language.h"

namespace velora::kit {
namespace {

constexpr double kFieldWidth = 190;
constexpr double kFieldHeight = 35;
constexpr double kIconSize = 30;
constexpr double kIconGap = 10;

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
    // The icon's centre is 95 + 10 + 15 = 120 left of the field's centre, which leaves a gap of 10
    // between them.
    addImage(parent, "assets/J_regis_mobile.png", cx - kFieldWidth / 2 - kIconGap - kIconSize / 2, cy,
             kIconSize, kIconSize);
    auto* field =
        addFormField(parent, cx, cy, kFieldWidth, kFieldHeight, dict("telephone"), myapp.mainFontBold, 18);
    field->setKeyboard(eng::KeyboardType::Number);
    return field;
}

eng::Button* addFormBackButton(eng::Group& parent, std::function<void()> onRelease) {
    constexpr double kWidth = 130;
    // The centre at 20 + 65 = 85 puts the button's left edge 20 from the page's.
    return addButton(parent, "ย้อนกลับ", 20 + kWidth / 2, conH - 25, outlinedLook(kWidth),
                     std::move(onRelease));
}

}  // namespace velora::kit
