// class.stampbook_detail, the page "stampbook_detail": the movements of the stamp type
// picked in the stamp book, each with its movement and balance badges.
#include "class/myapp.h"
#include "class/pages/stamp_frame.h"
#include "class/pages/stamp_pages.h"
#include "class/pages/stamp_rules.h"
#include "lib/isempty.h"
#include "lib/json_read.h"
#include "lib/lib_api.h"

namespace velora::pages {

namespace {

using namespace stamps;

constexpr double kRowHeight = 80;

void addBox(eng::Group& row, double cx, double cy, double w, double h, eng::Color fill,
            const std::string& name) {
    auto* box = row.add<eng::RoundedRect>(w, h, 4);
    box->setName(name);
    box->setFill(fill);
    box->setPosition(cx, cy);
}

void renderHistoryRow(const eng::RowRenderEvent& e, eng::Runtime& runtime) {
    const nlohmann::json& record = *e.params;
    const HistoryRow row = historyRow(record);
    eng::Group& g = *e.row;

    addStampPicture(g, runtime, jr::asText(record, "StampID").value_or(""), 32, kRowHeight / 2, 0.5, 0.33);

    const double badgeX = e.width - 45;
    switch (row.badge) {
        case Badge::Received:
            addBox(g, badgeX, 20, 70, 25, eng::Color::rgb255(200, 240, 200), "badge:received");
            addLabel(g, row.received, badgeX, 20, 18, eng::Color::rgb255(0, 110, 0), true,
                     eng::TextAlign::Center);
            break;
        case Badge::Used:
            addBox(g, badgeX, 20, 70, 25, eng::Color::rgb255(255, 218, 185), "badge:used");
            addLabel(g, row.used, badgeX, 20, 18, kRed, true, eng::TextAlign::Center);
            break;
        case Badge::Both:
            addBox(g, badgeX, 20, 70, 25, eng::Color::rgb255(150, 200, 240), "badge:both");
            addLabel(g, row.received, badgeX - 17, 20, 13, eng::colors::white, false, eng::TextAlign::Center);
            addLabel(g, row.used, badgeX + 17, 20, 13, eng::colors::white, false, eng::TextAlign::Center);
            break;
    }
    addBox(g, badgeX, 55, 70, 30, eng::Color::gray(0.85), "badge:remain");
    addLabel(g, row.remain, badgeX, 55, 24, eng::colors::black, true, eng::TextAlign::Center);

    const std::string lines[] = {row.dateLine, row.promotionLine, row.billLine, row.docLine};
    for (int i = 0; i < 4; ++i) {
        auto* line = addLabel(g, lines[i], 65, 13 + i * 18, 14, kTextGrey);
        line->setBox(e.width - 65 - 90, 0);
    }
}

class StampbookDetailPage final : public ListPage {
public:
    using ListPage::ListPage;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        auto group = openListFrame(x, top, "รายการแสตมป์");
        addBottomBar(*group, context(), "stampbook", kBottomBarHeight, 80, 25);

        if (isempty(myapp.StampID)) {
            addPageNote(*content_, "ข้อมูลผิดพลาด", top);
            return group;
        }
        api().GetStamp(
            {{"memberid", myapp.MemberInfo.id}, {"stampid", myapp.StampID}},
            [this](const ApiReply& reply) { onHistory(reply); }, guard());
        return group;
    }

private:
    void onHistory(const ApiReply& reply) {
        if (!reply || !reply->is_array()) return;  // no rows
        eng::Runtime* rt = &runtime();
        addRecordList(*content_, "historyList", *reply, top_ + kStripHeight, conH - kBottomBarHeight,
                      kRowHeight, [rt](const eng::RowRenderEvent& e) { renderHistoryRow(e, *rt); });
    }
};

}  // namespace

std::unique_ptr<Page> newStampbookDetail(PageContext& context) {
    return std::make_unique<StampbookDetailPage>(context);
}

}  // namespace velora::pages
