#include "class/j_function.h"

#include <algorithm>
#include <vector>

#include "class/myapp.h"
#include "lib/lib_language.h"
#include "view/logout_steps.h"

namespace velora {

namespace {

constexpr double kLabelSize = 14;
// Room kept clear between the labels of two neighbouring slots.
constexpr double kLabelMargin = 12;

// The faces the app draws with run wider than the size-14 labels were chosen for: when one
// label is longer than its slot, all of them are drawn at the size that fits it, so the
// row keeps one size and no label runs into its neighbour.
void fitLabels(const std::vector<eng::Text*>& labels, double width) {
    double scale = 1;
    for (const eng::Text* label : labels) {
        const double drawn = label->measured().width;
        if (drawn > width) scale = std::min(scale, width / drawn);
    }
    if (scale < 1)
        for (eng::Text* label : labels) label->setFontSize(kLabelSize * scale);
}

}  // namespace

bool buttom_menu(PageContext& context, eng::Group& page) {
    struct Item {
        const char* icon;
        const char* phraseKey;  // null: the label below
        const char* label;
        const char* pageId;  // null: the logout question
    };
    static constexpr Item items[] = {
        {"assets/bb0.png", "menu_buttom_home", nullptr, "dashboard"},
        {"assets/bb1.png", "menu_buttom_profile", nullptr, "A_Profile"},
        {"assets/bb2.png", "menu_buttom_voucher", nullptr, "a_vouchers"},
        {"assets/J_cart_module.png", nullptr, "ชอปปิ้งออนไลน์", "shop"},
        {"assets/bb4.png", "menu_buttom_logout", nullptr, nullptr},
    };

    auto* bar = page.add<eng::Group>();
    bar->setName("buttom_menu");
    bar->setPosition(0, conH - kBottomMenuHeight);
    auto* bg = bar->add<eng::Rectangle>(conW, kBottomMenuHeight);
    bg->setAnchor(0, 0);
    bg->setFill(eng::colors::white);
    bg->setHitTestable(true);  // the bar keeps touches from the page under it
    auto* line = bar->add<eng::Rectangle>(conW, 1);
    line->setAnchor(0, 0);
    line->setFill(eng::colors::black.withAlpha(0.1));

    const double step = conW / 5.0;
    Arranger* arranger = &context.arranger;
    MemberApp* app = &context.app;
    const eng::Guard owner = arranger->guard();
    std::vector<eng::Text*> labels;
    for (int i = 0; i < 5; ++i) {
        const Item item = items[i];
        const double cx = step * i + step / 2;
        auto* icon = bar->add<eng::Image>(item.icon, eng::BaseDir::Resource, 26, 26);
        icon->setName(item.icon);
        icon->setPosition(cx, 17);
        icon->addTapListener([arranger, app, owner, item](const eng::TapEvent&) {
            if (!owner.alive()) return false;
            if (item.pageId)
                arranger->gotoPage(item.pageId);
            else
                confirmLogout(*app, LogoutRoute::BottomMenu);
            return true;
        });
        auto* label = bar->add<eng::Text>(item.phraseKey ? dict(item.phraseKey) : item.label, myapp.mainFont,
                                          kLabelSize);
        label->setColor(eng::colors::black);
        label->setAlign(eng::TextAlign::Center);
        label->setPosition(cx, 40);
        labels.push_back(label);
    }
    fitLabels(labels, step - kLabelMargin);
    return true;
}

}  // namespace velora
