// class.stampchange, the page "stampchange": the stamp promotions the member can pay for
// with stamps. A tap hands the promotion to the stamp use page; the bottom bar also
// offers the logout.
#include <ctime>

#include "class/myapp.h"
#include "class/pages/pages.h"
#include "class/pages/stamp_frame.h"
#include "class/pages/stamp_rules.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/kit/palette.h"
#include "lib/lib_api.h"
#include "member_app.h"
#include "view/logout_steps.h"

namespace velora::pages {

namespace {

using namespace stamps;

constexpr double kRowHeight = 100;

// The redemption hand-over: the tapped record, field by field, for the stamp use page.
void handOver(const nlohmann::json& record) {
    jvar.promotion_id = jr::asText(record, "id");
    jvar.promotion_name = jr::asText(record, "name");
    jvar.promotion_discount = jr::asText(record, "discount");
    jvar.promotion_disstamp = jr::asText(record, "disstamp");
    jvar.promotion_detail = jr::asText(record, "detail");
    jvar.promotion_StampID = jr::asText(record, "StampID");
    jvar.promotion_Exchange = jr::asText(record, "Exchange");
    jvar.promotion_DiscountStampType = jr::asText(record, "DiscountStampType");
    jvar.promotion_DiscountByShopEvery = jr::asText(record, "DiscountByShopEvery");
    jvar.promotion_Cash = jr::asText(record, "Cash");
    jvar.promotion_CashFix = jr::asText(record, "CashFix");
}

// Texts beside the stamp picture stop short of the promotion picture.
constexpr double kTextLeft = 35, kTextWidth = 220;

void renderPromotionRow(const eng::RowRenderEvent& e, const nlohmann::json& record, eng::Runtime& runtime) {
    eng::Group& g = *e.row;
    addStampPicture(g, runtime, jr::asText(record, "StampID").value_or(""), 17, 17, 0.2, 0.2);

    // The title has the one line above the description; a longer one ends in "…".
    auto* title =
        addLabel(g, jr::asText(record, "name").value_or(""), kTextLeft, 14, 18, eng::colors::black, true);
    title->setName("promotionName");
    title->fitLines(kTextWidth, 1);
    auto* detail = g.add<eng::Text>(jr::asText(record, "detail").value_or(""), myapp.mainFont, 14);
    detail->setColor(kit::kStoreRed);
    detail->setName("promotionDetail");
    detail->setBox(kTextWidth, 55);
    detail->setAnchor(0, 0);
    detail->setPosition(kTextLeft, 26);

    const ValidityLines lines = validityLines(jr::dateText(record, "stop"), std::time(nullptr));
    auto* until = addLabel(g, lines.until, 35, 89, 14, kit::kNoteGrey);
    addLabel(g, lines.left, 35 + until->width() + 8, 89, 14, kit::kNoteGrey)->setName("daysLeft");

    // The promotion picture, or the fallback at half its scale.
    addCachedPicture(g, runtime, jr::asText(record, "id").value_or("") + "-proimg.png", e.width - 32,
                     kRowHeight / 2, 0.5, 0.25, "promotionPicture");
}

class StampchangePage final : public ListPage {
public:
    using ListPage::ListPage;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        app().clearKeyboardFocus();
        auto group = openListFrame(x, top, "เกิดปัญหาด้านเวลา กรุณาลองใหม่ในภายหลัง");

        eng::Group* bar = addBottomBar(*group, context(), "A_Stamp");
        addButton(
            *bar, "ออกจากระบบ", conW - 5 - 45, conH - kBottomBarHeight / 2, 90, 25, kit::kDeepRed,
            [this, guard = guard()] {
                if (guard.alive()) confirmLogout(app(), LogoutRoute::StampRedemption);
            },
            4, 16);

        api().list_promotion_uses(
            {{"memberid", myapp.MemberInfo.id}, {"remark", "test"}},
            [this](const ApiReply& reply) { onPromotions(reply); }, guard());
        return group;
    }

private:
    void onPromotions(const ApiReply& reply) {
        header_->setText("รายการแสตมป์พร้อมใช้งาน");
        if (!reply || !reply->is_array()) return;
        eng::Runtime* rt = &runtime();
        addRecordList(
            *content_, "promotionList", *reply, top_ + kStripHeight, conH - kBottomBarHeight, kRowHeight,
            [rt](const eng::RowRenderEvent& e, const nlohmann::json& record) {
                renderPromotionRow(e, record, *rt);
            },
            [this](const nlohmann::json& record) {
                handOver(record);
                arranger().gotoPage("stampchange_by");
            },
            guard());
    }
};

}  // namespace

std::unique_ptr<Page> newStampchange(PageContext& context) {
    return std::make_unique<StampchangePage>(context);
}

}  // namespace velora::pages
