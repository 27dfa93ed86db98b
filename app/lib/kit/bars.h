// The strips and bars the pages are framed with: the heading strip under the navigation
// bar, and the two bottom bars the screens have (30 high with a back button at its left
// end, 50 high holding the page's own buttons at its two ends).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "class/arranger.h"
#include "engine/color.h"
#include "engine/display.h"
#include "engine/widget.h"
#include "lib/kit/palette.h"

namespace velora::kit {

inline constexpr double kBackBarHeight = 30;
inline constexpr double kButtonBarHeight = 50;

// Goes to `page` while the page manager lives (what a back button, a bar link or a tile
// does).
std::function<void()> linkTo(Arranger& arranger, const std::string& page);
std::function<void()> linkTo(PageContext& context, const std::string& page);

// The strip right under the navigation bar with one line of white text (returned); the
// strip itself goes to `strip` when asked for (a keyboard lift catches its touches).
eng::Text* addHeaderStrip(eng::Group& page, double top, double height, eng::Color fill,
                          const std::string& text, bool bold = false, eng::Rectangle** strip = nullptr,
                          double fontSize = kTextBody);

// The red heading strip under the navigation bar (45 high) with a bold white heading at 20.
inline constexpr double kHeadingHeight = 45;
void addHeading(eng::Group& page, double top, const std::string& text);

// The red bar along the bottom edge (`height` high) with a back button at its left end
// that goes to `backPage` on release. The label is 20 on a large button and 16 on a small
// one unless `labelSize` is given. Returns the bar's group.
eng::Group* addBottomBar(eng::Group& page, PageContext& context, const std::string& backPage,
                         double height = kBackBarHeight, double buttonWidth = 90, double buttonHeight = 25,
                         std::optional<double> labelSize = std::nullopt);

// A bar of `fill` along the bottom edge, `height` high, for the page's buttons; it takes
// the touches that miss them.
eng::Group* addButtonBar(eng::Group& page, double height = kButtonBarHeight, eng::Color fill = kStoreRed);

enum class BarSide { Left, Right };

// A button in a button bar, `row` 0 at its foot and 1 above it (the picker's two rows).
eng::Button* addBarButton(eng::Group& bar, const std::string& label, BarSide side,
                          std::function<void()> onRelease, int row = 0);
// A bar button that goes to `page` (through the page manager, while it lives).
eng::Button* addBarLink(eng::Group& bar, PageContext& context, const std::string& label, BarSide side,
                        const std::string& page, int row = 0);

}  // namespace velora::kit
