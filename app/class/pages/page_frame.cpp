/*
 * Makes the two pieces a page starts from: an empty group at the given x and a background
 * rectangle inside it.
 */
#include "class/pages/page_frame.h"

#include "class/myapp.h"

namespace velora::pages {

std::unique_ptr<eng::Group> newPageGroup(double x) {
    auto group = std::make_unique<eng::Group>();
    group->setPosition(x, 0);
    return group;
}

eng::Rectangle* addPageBackground(eng::Group& page, double top, eng::Color color) {
    auto* bg = page.add<eng::Rectangle>(conW, conH - top);
    bg->setName("pageBackground");
    // Anchored at its top left corner, so height conH - top ends exactly at conH.
    bg->setAnchor(0, 0);
    bg->setPosition(0, top);
    bg->setFill(color);
    bg->setHitTestable(true);
    return bg;
}

}  // namespace velora::pages
