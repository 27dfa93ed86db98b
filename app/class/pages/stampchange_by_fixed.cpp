// The two fixed-deduction flows of the stamp use page: the in-app redemption, confirmed
// with a typed-back confirmation number, and the counter use with a staff QR code, a cash
// top-up and the purchase amount.
#include "class/myapp.h"
#include "class/pages/stampchange_by.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "lib/kit/palette.h"
#include "lib/kit/text.h"
#include "lib/lib_api.h"
#include "lib/lib_language.h"
#include "member_app.h"

namespace velora::pages::stamp_use {

namespace {

using namespace stamps;

// The whole part of the promotion's stamp cost, shown and sent; " - " when the cost is not
// a figure (the balance lookup then offers no use).
std::string wholeCost() {
    auto cost = figureValue(jvar.promotion_disstamp);
    // With a cost of 5.5 this gives the whole part, 5. The details column and the request both
    // take their figure from here, so what the member sees is what is sent.
    return cost ? showNumber(wholePart(*cost)) : std::string(kPlaceholder);
}

// The promotion's upper part, shared by both flows: detail, stamp picture, cost and
// discount lines. The lines beside the picture keep to the screen on one line each: set
// smaller for a long figure (a 15-digit one fits at the floor); only a long text is cut.
constexpr double kBesidePictureX = 105;
constexpr double kBesidePictureWidth = conW - kBesidePictureX - 10;
constexpr double kLineSize = 17;
constexpr double kSmallestLineSize = 13;

void addUpperPart(StampUse& use) {
    eng::Group& g = use.content;
    auto* detail = kit::addLabel(g, jvar.promotion_detail.value_or(""), conW / 2.0, use.body + 25, kLineSize,
                                 eng::colors::black, true, eng::TextAlign::Center);
    kit::fitWithin(*detail, 300, kLineSize, kLineSize, 2);
    addStampPicture(g, use.runtime, jvar.promotion_StampID.value_or(""), 55, use.body + 85, 0.6, 0.33);
    const std::string lines[] = {
        "จำนวนที่ใช้แลกโปรโมชั่น : " + shownAsReceived(jvar.promotion_disstamp) + " ดวง",
        "แลกรับส่วนลด : " + shownAsReceived(jvar.promotion_discount) + "บาท",
    };
    double y = use.body + 72;
    for (const auto& text : lines) {
        auto* line = kit::addLabel(g, text, kBesidePictureX, y, kLineSize, kit::kNoteGrey);
        kit::fitWithin(*line, kBesidePictureWidth, kLineSize, kSmallestLineSize);
        y += 25;
    }
}

// The three columns of the details panel, a third of the panel each with a gap between
// them: a 15-digit balance, cost or remainder is set smaller to stay in its own.
constexpr double kPanelWidth = 300;
constexpr double kColumnWidth = kPanelWidth / 3 - 10;
constexpr double kColumnXs[] = {conW / 2.0 - kPanelWidth / 3, conW / 2.0, conW / 2.0 + kPanelWidth / 3};
constexpr double kHeadSize = 16;
constexpr double kBalanceSize = kit::kTextFigure;
constexpr double kFigureSize = 32;
constexpr double kShortOfStampsSize = 20;

struct Columns {
    // Plain pointers to texts owned by the group they were added to; they are valid only as long
    // as that group keeps them.
    eng::Text* balance;
    eng::Text* cost;
    eng::Text* remainder;
};

eng::Text* addColumnText(eng::Group& g, const std::string& text, int column, double y, double size,
                         eng::Color color, bool bold) {
    auto* line = kit::addLabel(g, text, kColumnXs[column], y, size, color, bold, eng::TextAlign::Center);
    kit::fitWithin(*line, kColumnWidth, size, kit::kSmallestFigureSize);
    return line;
}

// The column heads and their values (the balance and remainder filled in by showDeduction).
Columns addColumns(eng::Group& g, double headY, double valueY) {
    const char* heads[] = {"แสตมป์ของท่าน", "จำนวนที่ใช้", "คงเหลือ"};
    for (int i = 0; i < 3; ++i) addColumnText(g, heads[i], i, headY, kHeadSize, kit::kNoteGrey, false);
    Columns c;
    c.balance = addColumnText(g, "", 0, valueY, kBalanceSize, eng::colors::black, true);
    c.balance->setName("balance");
    c.cost = addColumnText(g, wholeCost(), 1, valueY, kFigureSize, kit::kStoreRed, true);
    c.cost->setName("cost");
    c.remainder = addColumnText(g, "", 2, valueY, kFigureSize, kit::kLinkBlue, true);
    c.remainder->setName("remainder");
    return c;
}

// The grey details panel centred at `panelY` with its title and the three columns.
Columns addDetailsPanel(StampUse& use, eng::Group& g, double panelY, double height, double headY,
                        double valueY) {
    use.addPanel(g, conW / 2.0, panelY, kPanelWidth, height);
    kit::addLabel(g, "รายละเอียดการใช้แสตมป์", conW / 2.0, panelY - height / 2 + 15, 18, eng::colors::black,
                  true, eng::TextAlign::Center);
    return addColumns(g, headY, valueY);
}

void showDeduction(const Columns& columns, const FixedDeduction& d) {
    columns.balance->setText(d.balance);
    kit::fitWithin(*columns.balance, kColumnWidth, kBalanceSize, kit::kSmallestFigureSize);
    columns.remainder->setText(d.remainder);
    kit::fitWithin(*columns.remainder, kColumnWidth, d.shortOfStamps ? kShortOfStampsSize : kFigureSize,
                   kit::kSmallestFigureSize);
}

class InAppFlow final : public UseFlow {
public:
    using UseFlow::UseFlow;

    void build() override {
        StampUse& use = use_;
        eng::Group& g = use.content;
        addUpperPart(use);
        const double panelY = use.body + 185;
        columns_ = addDetailsPanel(use, g, panelY, 110, panelY - 12, panelY + 25);
        use.addHelpNote(g, conW - 25, panelY - 40, "หากกดแลกซื้อ แสตมป์จะโดนหักทันที กรุณาทำรายการนี้กับพนักงาน ",
                        panelY - 85);

        controls_ = g.add<eng::Group>();
        controls_->setName("confirmControls");
        controls_->setVisible(false);
        auto* box = controls_->add<eng::RoundedRect>(150, 48, 6);
        box->setFill(kit::kLinkBlue);
        box->setPosition(conW / 2.0, panelY + 90);
        auto* number = kit::addLabel(*controls_, use.confirmation.text(), conW / 2.0, panelY + 90, 36,
                                     eng::colors::white, true, eng::TextAlign::Center);
        number->setName("confirmationNumber");
        field_ = use.addAmountField(*controls_, "กรอกหมายเลขยืนยัน", conW / 2.0, panelY + 140, 180, 35);
        auto* redeemButton = kit::addButton(*controls_, "แลกซื้อ", conW / 2.0, panelY + 188, 130, 35,
                                            kit::kStoreRed, [this] { redeem(); });
        use.lift.addField(*field_, *redeemButton);

        use.lookUpBalance(jvar.promotion_StampID.value_or(""), [this](const std::optional<Balance>& balance) {
            const FixedDeduction d = fixedDeduction(balance, jvar.promotion_disstamp);
            showDeduction(columns_, d);
            controls_->setVisible(d.enough);
        });
    }

private:
    void redeem() {
        StampUse& use = use_;
        if (!use.confirmation.matches(field_->text())) {
            use.alert("หมายเลขยืนยันไม่ถูกต้อง", "กรุณากรอกเลขยืนยันให้ถูกต้อง ", dict("ok"));
            return;
        }
        if (use.request.onItsWay()) return;
        const std::string cost = wholeCost();
        Fields fields{{"memberid", myapp.MemberInfo.id},
                      {"stamp", jvar.promotion_StampID},
                      {"promusesid", jvar.promotion_id},
                      {"discount", cost},
                      {"price", 0},
                      {"personid", "user" + myapp.MemberInfo.id.value_or("") + use.confirmation.text()}};
        MemberApp* app = &use.app;
        use.request.send([&](ApiCallback answer) { use.api.UsesStamp(std::move(fields), std::move(answer)); },
                         [app, backToList = kit::linkTo(use.arranger, "stampchange")](const ApiReply& reply) {
                             if (!reply) return;  // undecodable: the web-service client has said so already
                             if (kit::succeeded(reply)) {
                                 app->alert("สำเร็จ", "ท่านทำรายการ", {dict("ok")});
                                 backToList();
                                 return;
                             }
                             app->alert(dict("wrong_personID"), dict("wrong_personID_detail"), {dict("ok")});
                         });
    }

    Columns columns_{};
    eng::Group* controls_ = nullptr;
    eng::TextField* field_ = nullptr;
};

class CounterFixedFlow final : public UseFlow {
public:
    using UseFlow::UseFlow;

    void build() override {
        StampUse& use = use_;
        eng::Group& g = use.content;
        addUpperPart(use);

        details_ = g.add<eng::Group>();
        details_->setName("details");
        const double panelY = use.body + 210;
        columns_ = addDetailsPanel(use, *details_, panelY, 160, panelY - 38, panelY - 2);
        addColumnText(*details_, "เพิ่มเงิน", 0, panelY + 45, 18, kit::kNoteGrey, false);
        addColumnText(*details_, cashShown(jvar.promotion_Cash), 1, panelY + 45, kFigureSize, kit::kLinkBlue,
                      true)
            ->setName("cash");
        addColumnText(*details_, "บาท", 2, panelY + 45, 18, kit::kNoteGrey, false);
        use.addHelpNote(*details_, conW - 25, panelY - 65, "โปรดสำรวจจำนวนแสตมป์ของท่านว่าเพียงพอหรือไม่ ",
                        panelY - 110);

        scan_ = use.addScanButton(g, conW / 2.0, panelY + 115, 130, 35, 4, [this] { amountStage(); });
        scan_->setVisible(false);
        const eng::Guard scanGuard = scan_->guard();

        // This flow always spends stamp type 12, whatever the promotion's own type.
        use.lookUpBalance(kCounterStampType, [this, scanGuard](const std::optional<Balance>& balance) {
            const FixedDeduction d = fixedDeduction(balance, jvar.promotion_disstamp);
            showDeduction(columns_, d);
            if (scanGuard.alive()) scan_->setVisible(d.enough);
        });
    }

private:
    void amountStage() {
        StampUse& use = use_;
        details_->setVisible(false);
        eng::Group& g = use.content;
        kit::addLabel(g, "กรุณาใส่ยอดซื้อสินค้า", conW / 2.0, use.body + 165, 20, eng::colors::black, true,
                      eng::TextAlign::Center);
        field_ = use.addAmountField(g, "ยอดซื้อสินค้า", conW / 2.0, use.body + 205, 220, 35);
        auto* submit = kit::addButton(
            use.overlay, "แลกซื้อ", conW - 50, conH - kBottomBarHeight / 2, 90, 25, kit::kOrange,
            [this] {
                // The amount is the server's to check; an empty field sends "".
                use_.submitUse(wholeCost(), field_->text(), use_.staffQr);
            },
            4, 16);
        use.lift.addField(*field_, *submit);
    }

    Columns columns_{};
    eng::Group* details_ = nullptr;
    eng::Button* scan_ = nullptr;
    eng::TextField* field_ = nullptr;
};

}  // namespace

std::unique_ptr<UseFlow> makeInAppFlow(StampUse& use) { return std::make_unique<InAppFlow>(use); }
std::unique_ptr<UseFlow> makeCounterFixedFlow(StampUse& use) {
    return std::make_unique<CounterFixedFlow>(use);
}

}  // namespace velora::pages::stamp_use
