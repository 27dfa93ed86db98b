/*
 * Builds the strips and bars that frame a page, out of engine nodes added to the page's group.
 * Bars are measured up from the bottom edge, conH, while the header strip is measured down from
 * the `top` it is given. Buttons come from addButton, and those that change page carry a callback
 * from linkTo, which checks the page manager when the touch ends, not when the bar is built.
 */
#include "lib/kit/bars.h"

#include "class/myapp.h"
#include "lib/kit/button.h"

namespace velora::kit {

namespace {

constexpr double kBarButtonWidth = 130;
constexpr double kBarButtonHeight = 35;
constexpr double kBarRowPitch = 48;
constexpr double kStripTextMargin = 10;

// With the anchor at the top left corner, a bar 50 high starts at conH - 50 and ends on the page's
// bottom edge.
eng::Rectangle* addBarFill(eng::Group& bar, double height, eng::Color fill) {
    auto* rect = bar.add<eng::Rectangle>(conW, height);
    rect->setAnchor(0, 0);
    rect->setPosition(0, conH - height);
    rect->setFill(fill);
    rect->setHitTestable(true);
    return rect;
}

}  // namespace

std::function<void()> linkTo(Arranger& arranger, const std::string& page) {
    // The callback can outlive the arranger, so the guard is asked before the raw pointer is used.
    // `page` is captured by copy because the caller's string may be gone by then.
    return [arranger = &arranger, guard = arranger.guard(), page] {
        if (guard.alive()) arranger->gotoPage(page);
    };
}

std::function<void()> linkTo(PageContext& context, const std::string& page) {
    return linkTo(context.arranger, page);
}

eng::Text* addHeaderStrip(eng::Group& page, double top, double height, eng::Color fill,
                          const std::string& text, bool bold, eng::Rectangle** stripOut, double fontSize) {
    auto* strip = page.add<eng::Rectangle>(conW, height);
    if (stripOut) *stripOut = strip;
    strip->setName("headerStrip");
    strip->setAnchor(0, 0);
    strip->setPosition(0, top);
    strip->setFill(fill);
    strip->setHitTestable(true);
    auto* line = page.add<eng::Text>(text, bold ? myapp.mainFontBold : myapp.mainFont, fontSize);
    line->setName("headerText");
    line->setColor(eng::colors::white);
    line->setAlign(eng::TextAlign::Center);
    line->setPosition(conW / 2.0, top + height / 2);
    // One line inside the strip: a longer title (a promotion's name) ends in "…".
    line->fitLines(conW - 2 * kStripTextMargin, 1);
    return line;
}

void addHeading(eng::Group& page, double top, const std::string& text) {
    addHeaderStrip(page, top, kHeadingHeight, kStoreRed, text, true, nullptr, kTextLarge);
}

eng::Group* addBottomBar(eng::Group& page, PageContext& context, const std::string& backPage, double height,
                         double buttonWidth, double buttonHeight, std::optional<double> labelSize) {
    auto* bar = page.add<eng::Group>();
    bar->setName("bottomBar");
    addBarFill(*bar, height, kStoreRed);
    // The button starts 5 from the left edge: 90 wide, its centre is at x = 50. Its label turns
    // large from a height of 35, so the default 25 gets the small one.
    addButton(*bar, "ย้อนกลับ", 5 + buttonWidth / 2, conH - height / 2, buttonWidth, buttonHeight, kDeepRed,
              linkTo(context, backPage), 4, labelSize.value_or(buttonHeight >= 35 ? kTextLarge : kTextSmall));
    return bar;
}

eng::Group* addButtonBar(eng::Group& page, double height, eng::Color fill) {
    auto* bar = page.add<eng::Group>();
    bar->setName("bottomBar");
    addBarFill(*bar, height, fill);
    return bar;
}

eng::Button* addBarButton(eng::Group& bar, const std::string& label, BarSide side,
                          std::function<void()> onRelease, int row) {
    const double cx = side == BarSide::Left ? 8 + kBarButtonWidth / 2 : conW - 8 - kBarButtonWidth / 2;
    // Rows count up from the foot whatever the bar's height: row 0 is centred at conH - 25, row 1
    // at conH - 73. A row 1 button reaches up to conH - 90.5, beyond a bar of the default height.
    const double cy = conH - kButtonBarHeight / 2 - row * kBarRowPitch;
    return addButton(bar, label, cx, cy, kBarButtonWidth, kBarButtonHeight, kBarButtonShade,
                     std::move(onRelease), 4, kTextBody);
}

eng::Button* addBarLink(eng::Group& bar, PageContext& context, const std::string& label, BarSide side,
                        const std::string& page, int row) {
    return addBarButton(bar, label, side, linkTo(context, page), row);
}

}  // namespace velora::kit
