/*
 * Makes a page's group and the plain rectangles behind its content; the group is returned as an
 * owner, while each rectangle is created inside its parent and returned as a raw pointer.
 */
#include "lib/kit/page_frame.h"

#include "class/myapp.h"
#include "engine/native.h"

namespace velora::kit {

std::unique_ptr<eng::Group> newPageGroup(const PageContext& context, double x) {
    auto group = context.newGroup();
    group->setPosition(x, 0);
    return group;
}

eng::Rectangle* addPageBackground(eng::Group& page, double top, eng::Color color) {
    auto* bg = page.add<eng::Rectangle>(conW, conH - top);
    bg->setName("pageBackground");
    // Anchored at its top left corner, so a top of 64 puts the upper edge at 64 and the foot at
    // conH.
    bg->setAnchor(0, 0);
    bg->setPosition(0, top);
    bg->setFill(color);
    bg->setHitTestable(true);
    return bg;
}

eng::Rectangle* addBackground(eng::Group& parent, eng::Color color) {
    auto* rect = parent.add<eng::Rectangle>(conW, conH);
    rect->setPosition(conW / 2.0, conH / 2.0);
    rect->setFill(color);
    return rect;
}

eng::Rectangle* addGroundBelowFoot(eng::Group& parent) {
    auto* ground = parent.add<eng::Rectangle>(conW, conH);
    ground->setAnchor(0, 0);
    ground->setPosition(0, conH);
    ground->setFill(eng::Native::kKeyboardColor);
    return ground;
}

}  // namespace velora::kit
