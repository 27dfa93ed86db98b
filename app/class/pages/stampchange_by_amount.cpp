// The percent-discount and full-step flows of the stamp use page: scan the staff QR code,
// type the purchase amount, see the discount (and cash, and stamps) computed live, and
// send the discount exactly as shown.
#include "class/myapp.h"
#include "class/pages/stampchange_by.h"
#include "lib/jvar.h"
#include "lib/kit/palette.h"

namespace velora::pages::stamp_use {

namespace {

using namespace stamps;

// What both flows show before the scan: the detail, the larger stamp picture and the
// stamps line.
eng::Text* addPromotionHead(StampUse& use, const std::string& stampsLine) {
    eng::Group& g = use.content;
    auto* detail = kit::addLabel(g, jvar.promotion_detail.value_or(""), conW / 2.0, use.body + 25, 17,
                                 kit::kNoteGrey, true, eng::TextAlign::Center);
    detail->setBox(300, 0);
    addStampPicture(g, use.runtime, jvar.promotion_StampID.value_or(""), conW / 2.0, use.body + 100, 0.65,
                    0.5);
    auto* line = kit::addLabel(g, stampsLine, conW / 2.0, use.body + 160, 22, kit::kAlertRed, true,
                               eng::TextAlign::Center);
    line->setName("stampsLine");
    return line;
}

// A value column: caption, large value, "บาท".
eng::Text* addValueColumn(eng::Group& g, const std::string& caption, const std::string& value,
                          eng::Color color, double cx, double y, const std::string& name) {
    kit::addLabel(g, caption, cx, y, 18, kit::kNoteGrey, false, eng::TextAlign::Center);
    auto* text = kit::addLabel(g, value, cx, y + 38, 40, color, true, eng::TextAlign::Center);
    text->setName(name);
    kit::addLabel(g, "บาท", cx, y + 75, 16, kit::kNoteGrey, false, eng::TextAlign::Center);
    return text;
}

// After the scan: the staff code, the amount field and the corner "แลกซื้อ".
eng::TextField* addAmountStage(StampUse& use, std::function<void(const std::string&)> onInput,
                               std::function<void()> onSubmit) {
    eng::Group& g = use.content;
    kit::addLabel(g, "รหัสพนักงาน : " + use.staffQr, conW / 2.0, use.body + 300, 18, kit::kAlertRed, true,
                  eng::TextAlign::Center);
    auto* field = use.addAmountField(g, "ยอดซื้อสินค้า", conW / 2.0, use.body + 345, 220, 35, std::move(onInput));
    auto* submit = kit::addButton(use.overlay, "แลกซื้อ", conW - 70, conH - kBottomBarHeight - 25, 130, 35,
                                  kit::kOrange, std::move(onSubmit));
    use.lift.addField(*field, *submit);
    return field;
}

// What both flows share: the stamps line and the discount, computed live from the amount
// typed after the scan, and the discount sent exactly as shown.
class LiveAmountFlow : public UseFlow {
protected:
    using UseFlow::UseFlow;

    virtual void onInput(const std::string& text) = 0;

    // The scan button; once the staff code is read, the amount stage.
    void addScanStep() {
        use_.addScanButton(use_.content, conW / 2.0, use_.body + 320, 200, 40, 20, [this] {
            field_ = addAmountStage(
                use_, [this](const std::string& text) { onInput(text); },
                [this] { use_.submitUse(discount_->text(), field_->text(), use_.staffQr); });
        });
    }

    eng::Text* stamps_ = nullptr;
    eng::Text* discount_ = nullptr;
    eng::TextField* field_ = nullptr;
};

class PercentFlow final : public LiveAmountFlow {
public:
    using LiveAmountFlow::LiveAmountFlow;

    void build() override {
        stamps_ = addPromotionHead(use_, kPlaceholder);
        discount_ = addValueColumn(use_.content, "ส่วนลด", kPlaceholder, kit::kLinkBlue, conW / 2.0,
                                   use_.body + 190, "discount");
        addScanStep();
    }

private:
    void onInput(const std::string& text) override {
        const LiveUpdate u = percentDiscount(text, jvar.promotion_discount, jvar.promotion_disstamp);
        if (u.discount) discount_->setText(*u.discount);
        if (u.stamps) stamps_->setText(*u.stamps);
    }
};

class FullStepFlow final : public LiveAmountFlow {
public:
    using LiveAmountFlow::LiveAmountFlow;

    void build() override {
        // Without a purchase step nothing can be computed: the values say so and no use
        // can be started.
        const bool computable = fullStepComputable(jvar.promotion_DiscountByShopEvery);
        stamps_ = addPromotionHead(use_, computable ? "0 ดวง" : kPlaceholder);
        discount_ = addValueColumn(use_.content, "ส่วนลด", computable ? " 0 " : kPlaceholder, kit::kLinkBlue,
                                   conW * 0.3, use_.body + 190, "discount");
        cash_ = addValueColumn(use_.content, "เงินสด", computable ? "0" : kPlaceholder, kit::kMagenta,
                               conW * 0.7, use_.body + 190, "cash");
        if (!computable) {
            auto* note = kit::addLabel(use_.content, "โปรโมชั่นนี้ยังไม่ได้กำหนดยอดซื้อต่อรอบ ใช้งานไม่ได้", conW / 2.0,
                                       use_.body + 320, 17, kit::kAlertRed, true, eng::TextAlign::Center);
            note->setName("noStepNote");
            note->setBox(280, 0);
            return;
        }
        addScanStep();
    }

private:
    void onInput(const std::string& text) override {
        const LiveUpdate u = fullStep(text, jvar.promotion_discount, jvar.promotion_Cash,
                                      jvar.promotion_disstamp, jvar.promotion_DiscountByShopEvery);
        if (u.discount) discount_->setText(*u.discount);
        if (u.cash) cash_->setText(*u.cash);
        if (u.stamps) stamps_->setText(*u.stamps);
    }

    eng::Text* cash_ = nullptr;
};

}  // namespace

std::unique_ptr<UseFlow> makePercentFlow(StampUse& use) { return std::make_unique<PercentFlow>(use); }
std::unique_ptr<UseFlow> makeFullStepFlow(StampUse& use) { return std::make_unique<FullStepFlow>(use); }

}  // namespace velora::pages::stamp_use
