#include "lib/kit/tile_grid.h"

#include <memory>

#include "class/myapp.h"
#include "lib/kit/text.h"

namespace velora::kit {

namespace {

// Makes `node` answer touches the way `tile` acts; `icon` is the box a released touch
// must have begun and ended in.
void answerTouches(eng::Node& node, const eng::Node& icon, TileTouch touch,
                   std::shared_ptr<const std::function<void()>> act, eng::Guard guard) {
    switch (touch) {
        case TileTouch::Begins:
            node.addTouchListener([act, guard](const eng::TouchEvent& e) {
                if (e.phase == eng::TouchPhase::Began && guard.alive() && *act) (*act)();
                return true;
            });
            break;
        case TileTouch::Tap:
            node.addTapListener([act, guard](const eng::TapEvent&) {
                if (!guard.alive()) return false;
                if (*act) (*act)();
                return true;
            });
            break;
        case TileTouch::Release:
            node.addTouchListener([act, guard, box = &icon](const eng::TouchEvent& e) {
                const eng::Rect bounds = box->contentBounds();
                if (e.phase == eng::TouchPhase::Ended && guard.alive() && bounds.contains(e.x, e.y) &&
                    bounds.contains(e.xStart, e.yStart) && *act)
                    (*act)();
                return true;
            });
            break;
    }
}

}  // namespace

std::vector<eng::Image*> addTileGrid(eng::Group& parent, double top, const TileGrid& grid,
                                     std::vector<Tile> tiles, eng::Guard guard) {
    std::vector<eng::Image*> icons;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        Tile& tile = tiles[i];
        const double cx = i % 2 == 0 ? conW * 0.28 : conW * 0.72;
        const double cy = top + grid.firstRow + static_cast<double>(i / 2) * grid.rowPitch;
        auto* icon = parent.add<eng::Image>(tile.icon, eng::BaseDir::Resource, grid.iconSize,
                                            tile.iconHeight > 0 ? tile.iconHeight : grid.iconSize);
        icon->setName(tile.name);
        icon->setPosition(cx, cy);
        auto act = std::make_shared<const std::function<void()>>(std::move(tile.act));
        answerTouches(*icon, *icon, tile.touch, act, guard);
        eng::Text* caption =
            grid.captionLines > 0
                ? addLine(parent, tile.caption, cx, cy + grid.captionGap, conW / 2.0 - 10, grid.captionLines,
                          kTextLarge, eng::colors::black, false, eng::TextAlign::Center)
                : addLabel(parent, tile.caption, cx, cy + grid.captionGap, kTextLarge, eng::colors::black,
                           false, eng::TextAlign::Center);
        if (grid.captionActs) answerTouches(*caption, *icon, tile.touch, act, guard);
        icons.push_back(icon);
    }
    return icons;
}

}  // namespace velora::kit
