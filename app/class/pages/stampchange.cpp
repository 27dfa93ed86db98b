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
#include "lib/list_records.h"
#include "member_app.h"
#include "view/logout_steps.h"

namespace velora::pages {

namespace {

using namespace stamps;

constexpr double kRowHeight = 100;

// What the page keeps of a promotion: the texts its row shows and a tap hands over.
struct Promotion {
    OptText id, name, discount, disstamp, detail, stampId, exchange, discountStampType, discountByShopEvery,
        cash, cashFix, stop;
};

Promotion promotion(const nlohmann::json& record) {
    return {jr::asText(record, "id"),
            jr::asText(record, "name"),
            jr::asText(record, "discount"),
            jr::asText(record, "disstamp"),
            jr::asText(record, "detail"),
            jr::asText(record, "StampID"),
            jr::asText(record, "Exchange"),
            jr::asText(record, "DiscountStampType"),
            jr::asText(record, "DiscountByShopEvery"),
            jr::asText(record, "Cash"),
            jr::asText(record, "CashFix"),
            jr::dateText(record, "stop")};
}

// The redemption hand-over: the tapped promotion, field by field, for the stamp use page.
void handOver(const Promotion& record) {
    jvar.promotion_id = record.id;
    jvar.promotion_name = record.name;
    jvar.promotion_discount = record.discount;
    jvar.promotion_disstamp = record.disstamp;
    jvar.promotion_detail = record.detail;
    jvar.promotion_StampID = record.stampId;
    jvar.promotion_Exchange = record.exchange;
    jvar.promotion_DiscountStampType = record.discountStampType;
    jvar.promotion_DiscountByShopEvery = record.discountByShopEvery;
    jvar.promotion_Cash = record.cash;
    jvar.promotion_CashFix = record.cashFix;
}

// Texts beside the stamp picture stop short of the promotion picture.
constexpr double kTextLeft = 35, kTextWidth = 220;

void renderPromotionRow(const eng::RowRenderEvent& e, const Promotion& record, eng::Runtime& runtime) {
    eng::Group& g = *e.row;
    addStampPicture(g, runtime, record.stampId.value_or(""), 17, 17, 0.2, 0.2);

    // The title has the one line above the description; a longer one ends in "…".
    auto* title = kit::addLabel(g, record.name.value_or(""), kTextLeft, 14, 18, eng::colors::black, true);
    title->setName("promotionName");
    title->fitLines(kTextWidth, 1);
    auto* detail = g.add<eng::Text>(record.detail.value_or(""), myapp.mainFont, 14);
    detail->setColor(kit::kStoreRed);
    detail->setName("promotionDetail");
    detail->setBox(kTextWidth, 55);
    detail->setAnchor(0, 0);
    detail->setPosition(kTextLeft, 26);

    const ValidityLines lines = validityLines(record.stop, std::time(nullptr));
    auto* until = kit::addLabel(g, lines.until, 35, 89, 14, kit::kNoteGrey);
    kit::addLabel(g, lines.left, 35 + until->width() + 8, 89, 14, kit::kNoteGrey)->setName("daysLeft");

    // The promotion picture, or the fallback at half its scale.
    addCachedPicture(g, runtime, record.id.value_or("") + "-proimg.png", e.width - 32, kRowHeight / 2, 0.5,
                     0.25, "promotionPicture");
}

class StampchangePage final : public ListPage {
public:
    using ListPage::ListPage;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        app().clearKeyboardFocus();
        auto group = openListFrame(x, top, "เกิดปัญหาด้านเวลา กรุณาลองใหม่ในภายหลัง");

        eng::Group* bar = kit::addBottomBar(*group, context(), "A_Stamp");
        kit::addButton(
            *bar, "ออกจากระบบ", conW - 5 - 45, conH - kBottomBarHeight / 2, 90, 25, kit::kDeepRed,
            [this, guard = guard()] {
                if (guard.alive()) confirmLogout(app(), LogoutRoute::StampRedemption);
            },
            4, 16);

        readRecords<Promotion>(
            api(), "list_promotion_uses", {{"memberid", myapp.MemberInfo.id}, {"remark", "test"}}, promotion,
            [this](std::optional<std::vector<Promotion>> promotions) { onPromotions(std::move(promotions)); },
            guard());
        return group;
    }

private:
    void onPromotions(std::optional<std::vector<Promotion>> promotions) {
        header_->setText("รายการแสตมป์พร้อมใช้งาน");
        if (!promotions) return;
        eng::Runtime* rt = &runtime();
        kit::addListOf<Promotion>(
            *content_, "promotionList", std::move(*promotions), top_ + kStripHeight, conH - kBottomBarHeight,
            kRowHeight,
            [rt](const eng::RowRenderEvent& e, const Promotion& record) {
                renderPromotionRow(e, record, *rt);
            },
            [this](const Promotion& record) {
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
