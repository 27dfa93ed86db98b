// The tile grid of the hub pages (stamp, coupon, vouchers, profile, memory-card and merchant
// menus): two tiles side by side a row, an icon above its caption, each leading somewhere.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/lifetime.h"

namespace velora::kit {

// When a tile acts: as the touch begins, on a tap, or when a touch that began on its icon
// is lifted from it.
enum class TileTouch { Begins, Tap, Release };

struct Tile {
    std::string icon;
    std::string caption;
    std::string name;  // the icon's name ("tile:…"), how tests and the layout check find it
    std::function<void()> act;
    TileTouch touch = TileTouch::Begins;
    double iconHeight = 0;  // 0: the grid's icon size (a wide icon is less high)
};

// The grid's measures, from the page's top: where the first row's icons are centred, how
// far apart the rows are, the icons' size and how far below its icon a caption is centred.
// A caption takes its natural width (`captionLines` 0) or is cut to half the screen in that
// many lines.
struct TileGrid {
    double firstRow;
    double rowPitch;
    double iconSize;
    double captionGap;
    int captionLines = 0;
    bool captionActs = false;  // the caption answers a touch as its icon does
};

inline constexpr TileGrid kLargeTiles{95, 150, 80, 58};
inline constexpr TileGrid kSmallTiles{80, 130, 60, 48};

// How a tile's caption is set under its icon: centred `gap` below the icon's centre (never
// so close that a Thai mark above the line touches the icon), in `size`, at its natural
// width (`lines` 0) or cut to `width` in that many lines.
struct TileCaption {
    double gap;
    double size;
    int lines = 0;
    double width = 0;
    bool acts = true;  // false: only the icon answers (the profile menu's labels do not)
};

// One tile: its icon (`iconWidth` wide, `iconHeight` high, centred on cx, cy) and its
// caption, both answering a touch as the tile acts (the caption unless it says not), while `guard`'s owner
// lives. Returns the icon.
eng::Image* addTile(eng::Group& parent, Tile tile, double cx, double cy, double iconWidth, double iconHeight,
                    const TileCaption& caption, eng::Guard guard);

// Lays `tiles` out under `top`, left and right column at 28 % and 72 % of the width; a tile
// acts only while `guard`'s owner lives. Returns the icons in the tiles' order.
std::vector<eng::Image*> addTileGrid(eng::Group& parent, double top, const TileGrid& grid,
                                     std::vector<Tile> tiles, eng::Guard guard);

}  // namespace velora::kit
