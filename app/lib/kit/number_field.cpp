/*
 * Builds a centred number field whose name, "field:" plus its placeholder, changes with the
 * placeholder text.
 */
#include "lib/kit/number_field.h"

#include "class/myapp.h"
#include "lib/kit/palette.h"

namespace velora::kit {

eng::TextField* addNumberField(eng::Group& parent, const std::string& placeholder, double cx, double cy,
                               double width, double height) {
    auto* field = parent.add<eng::TextField>(width, height);
    field->setName("field:" + placeholder);
    field->setPlaceholder(placeholder);
    field->setKeyboard(eng::KeyboardType::Number);
    field->setAlign(eng::TextAlign::Center);
    // Without an app font the size is not set either, and the field keeps its defaults.
    if (!myapp.mainFont.empty()) field->setFont(myapp.mainFont, kTextLarge);
    field->setPosition(cx, cy);
    return field;
}

}  // namespace velora::kit
