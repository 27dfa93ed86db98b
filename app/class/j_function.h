// `class.j_function`: `buttom_menu`, the bottom menu bar the dashboard and the hub pages
// put at the bottom of their page — home, profile, vouchers, online shopping and logout.
#pragma once

#include "class/arranger.h"
#include "engine/display.h"

namespace velora {

inline constexpr double kBottomMenuHeight = 50;

// Adds the bar, 50 units high across the bottom of the screen, to `page`; returns true.
// Only the icons react (a tap), the labels do not.
bool buttom_menu(PageContext& context, eng::Group& page);

}  // namespace velora
