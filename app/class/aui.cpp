/*
 * Builds the navigation bar as a group of display objects inside a parent group, then keeps
 * pointers to the bar and its title for later changes. The parent owns these objects, so the
 * stored pointers say nothing about whether they still exist; the guard taken from the bar does,
 * and the accessors and the title setter ask it first. The bar's edges are recorded at the end of
 * the build and stay 0 until then.
 */
#include "class/aui.h"

#include "class/myapp.h"
#include "engine/console.h"
#include "engine/stage.h"
#include "lib/kit/palette.h"

namespace velora {

namespace {

constexpr double kButtonMargin = 15;

// An image file wins over a label, and with neither no button is made.
void addLeftButton(eng::Group& bar, const NavButtonOptions& b, double centreY) {
    eng::Node* node = nullptr;
    if (!b.defaultFile.empty()) {
        node = b.width > 0 && b.height > 0 ? bar.add<eng::Image>(b.defaultFile, b.baseDir, b.width, b.height)
                                           : bar.add<eng::Image>(b.defaultFile, b.baseDir);
    } else if (!b.label.empty()) {
        auto* t = bar.add<eng::Text>(b.label, b.font.empty() ? myapp.mainFont : b.font,
                                     b.fontSize > 0 ? b.fontSize : myapp.mainFontSize);
        t->setColor(b.labelColor);
        node = t;
    }
    if (!node) return;
    node->setName(b.label.empty() ? "leftButton" : b.label);
    node->setAnchor(0, 0.5);
    node->setPosition(kButtonMargin, centreY);
    // The listener outlives the options it was built from, so it holds its own copy of the
    // callback.
    auto onEvent = b.onEvent;
    node->addTouchListener([node, onEvent](const eng::TouchEvent& e) {
        if (e.phase == eng::TouchPhase::Began) {
            if (auto* st = node->stage()) st->setFocus(node, e.id);
        } else if (e.phase == eng::TouchPhase::Ended) {
            if (node->contentBounds().contains(e.x, e.y) && onEvent) onEvent();
        }
        return true;
    });
}

}  // namespace

eng::Group* Aui::newNavigationBar(eng::Group& parent, const NavBarOptions& o) {
    const double width = o.width.value_or(conW);
    auto* group = parent.add<eng::Group>();
    group->setName(o.id.empty() ? "navigationBar" : o.id);
    group->setPosition(o.x + o.left, o.y + o.top);

    // 50 high plus 9, centred 50 below the top: the status bar sits above it.
    const double barHeight = o.height + 9;
    // With the default height of 50, barHeight is 59 and the box runs from 50 - 29.5 = 20.5 to
    // 79.5.
    const double centreY = 50;
    // The grey reaches 2 units under the page below it, so that no seam of what lies
    // under the layer shows between the two edges.
    auto* rect = group->add<eng::Rectangle>(width, barHeight + 2);
    rect->setFill(kit::kNavigationBarGrey);
    rect->setAnchor(0.5, 0);
    rect->setPosition(width / 2, centreY - barHeight / 2);

    title_ = group->add<eng::Text>(o.title, myapp.mainFontBold, 20);
    title_->setName("navigationTitle");
    title_->setColor(eng::colors::black);
    title_->setAlign(eng::TextAlign::Center);
    title_->setPosition(width / 2, centreY - 11);

    const double barBottom = centreY + barHeight / 2;
    auto* line = group->add<eng::Rectangle>(width, 1);
    line->setFill(eng::colors::black.withAlpha(0.1));
    line->setAnchor(0, 1);
    line->setPosition(0, barBottom);

    if (o.leftButton) addLeftButton(*group, *o.leftButton, centreY);

    bar_ = group;
    barGuard_ = group->guard();
    // Children are placed relative to the group, so its y is added to give parent coordinates.
    bottom_ = group->y() + barBottom;
    top_ = group->y() + centreY - barHeight / 2;
    return group;
}

void Aui::setTitle(const std::string& text) {
    eng::console::print("Set Title to " + text);
    // The title is a child of the bar, so the bar's guard covers it too.
    if (title_ && barGuard_.alive()) title_->setText(text);
}

eng::Group* Aui::bar() const { return barGuard_.owned() && barGuard_.alive() ? bar_ : nullptr; }
eng::Text* Aui::title() const { return bar() ? title_ : nullptr; }

}  // namespace velora
