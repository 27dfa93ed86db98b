// class.home, the page "dashboard" (see dashboard.cpp). Declared here so that tests can
// look at its carousels.
#pragma once

#include <memory>
#include <vector>

#include "class/arranger.h"
#include "class/pages/carousel.h"
#include "lib/lib_api.h"

namespace velora::pages {

class HomePage final : public Page {
public:
    explicit HomePage(PageContext& context);
    ~HomePage() override;

    std::unique_ptr<eng::Group> create(double x, double top) override;

    // Null until the area's reply has built a carousel.
    dashboard::Carousel* topCarousel() const { return top_carousel_.get(); }
    dashboard::Carousel* middleCarousel() const { return middle_carousel_.get(); }
    eng::Container* topFrame() const { return topFrame_; }
    eng::Container* middleFrame() const { return middleFrame_; }
    eng::Container* iconFrame() const { return iconFrame_; }

private:
    eng::Container* makeFrame(eng::Group& parent, double y, double height, const char* name);
    std::vector<dashboard::AreaPicture> picturesOf(const ApiReply& reply) const;
    void onTop(const ApiReply& reply);
    void onMiddle(const ApiReply& reply);
    void onIcons(const ApiReply& reply);
    void showShortcuts();

    eng::Group* group_ = nullptr;
    double top_ = 0;
    eng::Container* topFrame_ = nullptr;
    eng::Container* middleFrame_ = nullptr;
    eng::Container* iconFrame_ = nullptr;
    std::unique_ptr<dashboard::Carousel> top_carousel_;
    std::unique_ptr<dashboard::Carousel> middle_carousel_;
};

}  // namespace velora::pages
