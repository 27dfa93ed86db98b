// class.promotion_diary, the page "promotion_diary": one news item in full — its picture
// from the picture cache, its name and its text — picked from the "icon" list by the
// position the dashboard handed over.
#include "class/pages/promotion_diary.h"
#include "class/j_function.h"
#include "class/myapp.h"
#include "class/pages/pages.h"
#include "engine/files.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/kit/page_frame.h"
#include "lib/lib_api.h"

namespace velora::pages {

const nlohmann::json* newsItemAt(const ApiReply& reply, const std::optional<int>& position) {
    if (!reply || !reply->is_array() || !position || *position < 1) return nullptr;
    const auto index = static_cast<std::size_t>(*position - 1);
    if (index >= reply->size()) return nullptr;
    const nlohmann::json& item = (*reply)[index];
    return item.is_object() ? &item : nullptr;
}

namespace {

class PromotionDiaryPage final : public Page {
public:
    explicit PromotionDiaryPage(PageContext& context) : Page(context) {}

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = kit::newPageGroup(context(), x);
        group_ = group.get();
        top_ = top;
        kit::addPageBackground(*group, top, eng::colors::white);
        // What the member tapped on this visit; read now, while the page is built.
        newsId_ = jvar.news_id;
        myName_ = jvar.myName;
        api().GetImageUrl(
            {{"module", "icon"}}, [this](const ApiReply& r) { onReply(r); }, guard());
        return group;
    }

private:
    void onReply(const ApiReply& reply) {
        if (const nlohmann::json* item = newsItemAt(reply, newsId_)) show(*item);
        buttom_menu(context(), *group_);
    }

    void show(const nlohmann::json& item) {
        // Picture, name and text box stacked tightly: 80 + 30 + 335 units just fit between
        // the navigation bar and the bottom menu, so the box's lower edge is not hidden.
        double y = top_ + 2;
        eng::Files* files = runtime().files;
        if (myName_ && files && files->exists(*myName_, eng::BaseDir::Temporary)) {
            auto* picture = group_->add<eng::Image>(*myName_, eng::BaseDir::Temporary, 80, 80);
            picture->setName("newsPicture");
            picture->setAnchor(0.5, 0);
            picture->setPosition(conW / 2.0, y);
        }
        y += 81;
        auto* name = group_->add<eng::Text>(jr::asText(item, "name").value_or(""), myapp.mainFont, 25);
        name->setName("newsName");
        name->setColor(eng::colors::black);
        name->setAlign(eng::TextAlign::Center);
        name->setBox(300, 30);
        name->setAnchor(0.5, 0);
        name->setPosition(conW / 2.0, y);
        y += 31;
        auto* detail = group_->add<eng::TextField>(300, 335, true);
        detail->setName("newsDetail");
        detail->setText(jr::asText(item, "detail").value_or(""));
        detail->setFont(myapp.mainFont, 16);
        detail->setEditable(false);
        detail->setAnchor(0.5, 0);
        detail->setPosition(conW / 2.0, y);
    }

    eng::Group* group_ = nullptr;
    double top_ = 0;
    std::optional<int> newsId_;
    OptText myName_;
};

}  // namespace

std::unique_ptr<Page> newPromotionDiary(PageContext& context) {
    return std::make_unique<PromotionDiaryPage>(context);
}

}  // namespace velora::pages
