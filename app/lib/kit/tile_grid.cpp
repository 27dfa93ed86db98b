/*
 * Builds icon and caption tiles and wires their touches. addTileGrid works out each tile's centre
 * and icon height and leaves the rest to addTile, which creates the icon, places the caption and
 * calls answerTouches for the icon and, if asked, the caption. Both nodes share one action, and
 * each listener checks the guard before running it.
 */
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
            // Acts on Began alone but returns true in every phase, also once the owner is gone.
            node.addTouchListener([act, guard](const eng::TouchEvent& e) {
                if (e.phase == eng::TouchPhase::Began && guard.alive() && *act) (*act)();
                return true;
            });
            break;
        case TileTouch::Tap:
            node.addTapListener([act, guard](const eng::TapEvent&) {
                // Unlike the touch listeners, a tap returns false once the owner is gone.
                if (!guard.alive()) return false;
                if (*act) (*act)();
                return true;
            });
            break;
        case TileTouch::Release:
            node.addTouchListener([act, guard, box = &icon](const eng::TouchEvent& e) {
                // The box is measured at the time of the touch, so an icon that moved since it was
                // built is still judged where it stands.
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

eng::Image* addTile(eng::Group& parent, Tile tile, double cx, double cy, double iconWidth, double iconHeight,
                    const TileCaption& caption, eng::Guard guard) {
    // A Thai tone mark stands this far above the top of its line's box at most.
    constexpr double kMarkClearance = 0;
    auto* icon = parent.add<eng::Image>(tile.icon, eng::BaseDir::Resource, iconWidth, iconHeight);
    icon->setName(tile.name);
    icon->setPosition(cx, cy);
    auto act = std::make_shared<const std::function<void()>>(std::move(tile.act));
    answerTouches(*icon, *icon, tile.touch, act, guard);
    eng::Text* text = caption.lines > 0
                          ? addLine(parent, tile.caption, cx, cy + caption.gap, caption.width, caption.lines,
                                    caption.size, eng::colors::black, false, eng::TextAlign::Center)
                          : addLabel(parent, tile.caption, cx, cy + caption.gap, caption.size,
                                     eng::colors::black, false, eng::TextAlign::Center);
    // For an icon 80 high centred at 95 the foot is 135; a caption whose top comes out at 129
    // moves down by 6.
    const double iconFoot = cy + iconHeight / 2;
    const double captionTop = text->contentBounds().top();
    if (captionTop < iconFoot + kMarkClearance)
        text->setY(text->y() + iconFoot + kMarkClearance - captionTop);
    // The caption is part of the tile: a touch on it acts as one on the icon (a released
    // touch counts over either).
    if (caption.acts) answerTouches(*text, *text, tile.touch, act, guard);
    return icon;
}

std::vector<eng::Image*> addTileGrid(eng::Group& parent, double top, const TileGrid& grid,
                                     std::vector<Tile> tiles, eng::Guard guard) {
    std::vector<eng::Image*> icons;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const double cx = i % 2 == 0 ? conW * 0.28 : conW * 0.72;
        // Integer division pairs the tiles: with kLargeTiles and top 0, tiles 0 and 1 are centred
        // at 95, tiles 2 and 3 at 245. An odd last tile stands in the left column.
        const double cy = top + grid.firstRow + static_cast<double>(i / 2) * grid.rowPitch;
        // Read before the tile is moved into addTile.
        const double iconHeight = tiles[i].iconHeight > 0 ? tiles[i].iconHeight : grid.iconSize;
        icons.push_back(addTile(
            parent, std::move(tiles[i]), cx, cy, grid.iconSize, iconHeight,
            {grid.captionGap, kTextLarge, grid.captionLines, conW / 2.0 - 10, grid.captionActs}, guard));
    }
    return icons;
}

}  // namespace velora::kit
