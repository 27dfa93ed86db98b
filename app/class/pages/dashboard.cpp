// class.home, the page "dashboard": the top and middle banner carousels and the row of news
// icons, each filled from its own GetImageUrl list out of the picture cache, and the bottom
// menu.
#include <memory>

#include "class/j_function.h"
#include "class/myapp.h"
#include "class/pages/carousel.h"
#include "class/pages/dashboard.h"
#include "class/pages/pages.h"
#include "engine/files.h"
#include "engine/loop.h"
#include "engine/runtime.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/palette.h"
#include "lib/lib_api.h"

namespace velora::pages {

using dashboard::AreaPicture;
using dashboard::Carousel;

namespace {

struct AreaLayout {
    double y;       // top of the area, below the page's top offset
    double height;  // of one picture
};
// Areas start 5 units from the left and are 310 wide.
constexpr double kAreaX = 5;
constexpr double kAreaWidth = 310;
constexpr double kTopHeight = 200;
constexpr double kMiddleHeight = 155;
constexpr double kIconSize = 80;
// An 80-unit icon and a gap of 25. Three icons end at 2 * 105 + 80 = 290, inside the 310-unit
// frame; a fourth would start at 315, beyond it.
constexpr double kIconStep = 105;
constexpr double kShortcutSize = 70;

// A reply that is the "fail" record, or no record at all (undecodable).
bool failed(const ApiReply& reply) { return !reply || jr::statusIs(*reply, "fail"); }

}  // namespace

HomePage::HomePage(PageContext& context) : Page(context) {}
HomePage::~HomePage() = default;

// The frames are made before the requests go out, so each reply finds its place ready and the
// three may arrive in whatever order. Nothing here waits for them: the page is returned with empty
// areas that fill later.
std::unique_ptr<eng::Group> HomePage::create(double x, double top) {
    auto group = kit::newPageGroup(context(), x);
    group_ = group.get();
    top_ = top;

    kit::addPageBackground(*group, top, kit::kDashboardGround);

    // The offsets add up the heights above plus 5 units between areas: the frames start at top +
    // 5, top + 210 and top + 370, and the icon row ends at top + 450. A changed height moves all
    // areas below it.
    topFrame_ = makeFrame(*group, top + 5, kTopHeight, "topBanner");
    middleFrame_ = makeFrame(*group, top + 5 + kTopHeight + 5, kMiddleHeight, "middleBanner");
    iconFrame_ = makeFrame(*group, top + 5 + kTopHeight + 5 + kMiddleHeight + 5, kIconSize, "newsIcons");

    const eng::Guard guard = this->guard();
    api().GetImageUrl(
        {{"module", "top"}}, [this](const ApiReply& r) { onTop(r); }, guard);
    api().GetImageUrl(
        {{"module", "midle"}}, [this](const ApiReply& r) { onMiddle(r); }, guard);
    api().GetImageUrl(
        {{"module", "icon"}}, [this](const ApiReply& r) { onIcons(r); }, guard);

    buttom_menu(context(), *group);
    return group;
}

eng::Container* HomePage::makeFrame(eng::Group& parent, double y, double height, const char* name) {
    auto* frame = parent.add<eng::Container>(kAreaWidth, height);
    frame->setName(name);
    frame->setAnchor(0, 0);
    frame->setPosition(kAreaX, y);
    return frame;
}

// Only looks for files already in the temporary directory and starts no download. Without a file
// service no picture counts as present, so the result is empty.
std::vector<AreaPicture> HomePage::picturesOf(const ApiReply& reply) const {
    if (!reply) return {};
    eng::Files* files = runtime().files;
    return dashboard::areaPictures(*reply, [files](const std::string& file) {
        return files && files->exists(file, eng::BaseDir::Temporary);
    });
}

// A failed reply and a list without usable pictures end differently: the first puts the logo and
// name on the page, the second leaves the frame empty.
void HomePage::onTop(const ApiReply& reply) {
    if (failed(reply)) {
        // No banners: the store's logo and name in the middle of the page.
        const double middle = top_ + (conH - 50 - top_) / 2;
        // Added to the page's group and not to topFrame_, because its position is reckoned on the
        // page. With conH 480 and top_ 40, middle is 40 + 390 / 2 = 235, the logo sits at 205 and
        // the name at 290.
        auto* logo = group_->add<eng::Image>("logo.png", eng::BaseDir::Resource, 130, 130);
        logo->setPosition(conW / 2.0, middle - 30);
        auto* name = group_->add<eng::Text>("VELORA APPLICATION", myapp.mainFont, 25);
        name->setColor(eng::colors::black);
        name->setAlign(eng::TextAlign::Center);
        name->setPosition(conW / 2.0, middle + 55);
        return;
    }
    auto pictures = picturesOf(reply);
    if (pictures.empty()) return;
    top_carousel_ = std::make_unique<Carousel>(runtime(), *topFrame_, pictures, kAreaWidth, kTopHeight,
                                               Carousel::TouchStops::Yes, guard());
}

// Unlike the other two areas, this one has no substitute: after a failure it stays empty.
void HomePage::onMiddle(const ApiReply& reply) {
    if (failed(reply)) return;
    auto pictures = picturesOf(reply);
    if (pictures.empty()) return;
    middle_carousel_ = std::make_unique<Carousel>(runtime(), *middleFrame_, pictures, kAreaWidth,
                                                  kMiddleHeight, Carousel::TouchStops::No, guard());
}

void HomePage::onIcons(const ApiReply& reply) {
    if (failed(reply)) {
        showShortcuts();
        return;
    }
    auto pictures = picturesOf(reply);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Copied because the tap listener outlives the list. The record's own position is handed
        // on, not i, since records without a picture are skipped: if the second of three has none,
        // the icons at i = 0 and 1 carry positions 1 and 3.
        const AreaPicture picture = pictures[i];
        auto* icon = iconFrame_->add<eng::Image>(picture.file, eng::BaseDir::Temporary, kIconSize, kIconSize);
        icon->setName(picture.file);
        icon->setAnchor(0, 0);
        icon->setPosition(kIconStep * static_cast<double>(i), 0);
        icon->addTapListener([this, guard = guard(), picture](const eng::TapEvent&) {
            if (!guard.alive()) return false;
            jvar.news_id = picture.position;
            jvar.myName = picture.file;
            arranger().gotoPage("promotion_diary");
            return true;
        });
    }
}

void HomePage::showShortcuts() {
    struct Shortcut {
        const char* icon;
        const char* page;
    };
    static constexpr Shortcut shortcuts[] = {
        {"assets/home_check.png", "stampbook"},
        {"assets/home_coupon.png", "stampchange_transfer"},
        {"assets/home_use.png", "stampchange"},
    };
    // The 3 here, the loop's bound and the table's length belong together; change them as one.
    // Each icon is centred in its third of the width, at about 51.7, 155 and 258.3.
    const double step = kAreaWidth / 3;
    for (int i = 0; i < 3; ++i) {
        const Shortcut s = shortcuts[i];
        auto* icon =
            iconFrame_->add<eng::Image>(s.icon, eng::BaseDir::Resource, kShortcutSize, kShortcutSize);
        icon->setName(s.icon);
        icon->setPosition(step * i + step / 2, kIconSize / 2);
        icon->addTapListener([this, guard = guard(), s](const eng::TapEvent&) {
            if (!guard.alive()) return false;
            // The carousel is null while its reply is outstanding, or when that reply failed or
            // gave no pictures, since the icons' reply doesn't wait for it.
            if (top_carousel_) top_carousel_->stop();
            arranger().gotoPage(s.page);
            return true;
        });
    }
}

std::unique_ptr<Page> newHome(PageContext& context) { return std::make_unique<HomePage>(context); }

}  // namespace velora::pages
