// The one page every feature still to come shows: white, with its title in the middle,
// so that each page id of the table opens something a tester can recognise.
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"

namespace velora::pages {

namespace {

class PlaceholderPage final : public Page {
public:
    PlaceholderPage(PageContext& context, std::string title) : Page(context), title_(std::move(title)) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        auto* bg = group->add<eng::Rectangle>(conW, conH - top);
        bg->setAnchor(0, 0);
        bg->setPosition(0, top);
        bg->setFill(eng::colors::white);
        auto* text = group->add<eng::Text>(title_, myapp.mainFontBold,
                                           myapp.mainFontBoldSize > 0 ? myapp.mainFontBoldSize : 30);
        text->setColor(kit::kPlaceholderText);
        text->setAlign(eng::TextAlign::Center);
        text->setBox(conW - 40, 0);
        text->setPosition(conW / 2.0, top + (conH - top) / 2);
        return group;
    }

private:
    std::string title_;
};

}  // namespace

std::unique_ptr<Page> newPlaceholder(PageContext& context, std::string title) {
    return std::make_unique<PlaceholderPage>(context, std::move(title));
}

}  // namespace velora::pages
