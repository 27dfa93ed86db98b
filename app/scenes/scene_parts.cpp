/*
 * Creates display objects inside a given group, sets their size, place and colour, and hands back
 * the pointer so that the caller can add listeners or adjust them. Screen-sized pieces are centred
 * on the conW by conH screen, except the ground, which starts at its foot.
 */
#include "scenes/scene_parts.h"

#include "class/myapp.h"
#include "engine/native.h"

namespace velora {

eng::Image* addImage(eng::Group& parent, const std::string& file, double cx, double cy, double width,
                     double height, eng::BaseDir dir) {
    auto* image = parent.add<eng::Image>(file, dir, width, height);
    image->setPosition(cx, cy);
    return image;
}

eng::Image* addFullScreenImage(eng::Group& parent, const std::string& file, eng::BaseDir dir) {
    return addImage(parent, file, conW / 2.0, conH / 2.0, conW, conH, dir);
}

eng::Rectangle* addBackground(eng::Group& parent, eng::Color color) {
    auto* rect = parent.add<eng::Rectangle>(conW, conH);
    rect->setPosition(conW / 2.0, conH / 2.0);
    rect->setFill(color);
    return rect;
}

eng::Rectangle* addGroundBelowFoot(eng::Group& parent) {
    auto* ground = parent.add<eng::Rectangle>(conW, conH);
    // With the top left corner as reference point, the rectangle covers y from conH to twice conH.
    ground->setAnchor(0, 0);
    ground->setPosition(0, conH);
    ground->setFill(eng::Native::kKeyboardColor);
    return ground;
}

eng::Text* addText(eng::Group& parent, const std::string& text, const std::string& font, double size,
                   double cx, double cy, eng::Color color) {
    auto* t = parent.add<eng::Text>(text, font, size);
    t->setColor(color);
    t->setPosition(cx, cy);
    return t;
}

}  // namespace velora
