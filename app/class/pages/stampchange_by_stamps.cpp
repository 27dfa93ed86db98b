// The stamps-by-amount flow of the stamp use page: the stamps to use follow the purchase
// amount, typed or carried by the staff QR text; the use is refused unless some stamps
// remain.
#include "class/myapp.h"
#include "class/pages/stampchange_by.h"
#include "lib/jvar.h"
#include "lib/kit/palette.h"
#include "lib/kit/text.h"

namespace velora::pages::stamp_use {

namespace {

using namespace stamps;

// The panel's two columns, each half of its 300 with a gap between them: a 15-digit balance
// or cost is set smaller to stay in its own.
constexpr double kColumnWidth = 300 / 2.0 - 14;
// The starting size for the balance and the cost; fitWithin may shrink either one towards
// kit::kSmallestFigureSize.
constexpr double kFigureSize = 32;

// Works in two stages inside use.content. build() shows the cost and balance and offers the scan,
// then afterScan() swaps that part for the amount form. From then on shown_ holds the figures on
// screen, and submit() checks and sends those same figures instead of computing them again.
class StampsByAmountFlow final : public UseFlow {
public:
    using UseFlow::UseFlow;

    void build() override {
        StampUse& use = use_;
        // Everything shown before the scan goes into this one group, so afterScan() can clear it
        // with a single call. The scan button is the exception: it is added to use.content
        // directly.
        before_ = use.content.add<eng::Group>();
        before_->setName("beforeScan");
        eng::Group& g = *before_;
        addStampPicture(g, use.runtime, jvar.promotion_StampID.value_or(""), 55, use.body + 60, 0.5, 0.33);
        auto* detail = kit::addLabel(g, jvar.promotion_detail.value_or(""), 105, use.body + 45, 17,
                                     eng::colors::black, true);
        detail->setBox(205, 0);
        // The cash line appears only when the setting reads as the number 1; a missing or
        // unreadable value leaves it out.
        auto fix = readNumber(jvar.promotion_CashFix);
        if (fix && *fix == 1)
            kit::addLabel(g, "แลกเงินสด : 0 บาท", 105, use.body + 95, 17, kit::kNoteGrey)->setName("cashLine");

        const double panelY = use.body + 195;
        use.addPanel(g, conW / 2.0, panelY, 300, 120);
        use.addHelpNote(g, conW - 25, panelY - 45, "หากแสตมป์ไม่พอ จะไม่มีปุ่มทำรายการแสกน", panelY - 90);
        kit::addLabel(g, "รายละเอียดการใช้แสตมป์", conW / 2.0, panelY - 45, 18, eng::colors::black, true,
                      eng::TextAlign::Center);
        kit::addLabel(g, "แสตมป์ของคุณ", conW * 0.28, panelY - 12, 16, kit::kNoteGrey, false,
                      eng::TextAlign::Center);
        balanceText_ = kit::addLabel(g, "", conW * 0.28, panelY + 25, kFigureSize, eng::colors::black, true,
                                     eng::TextAlign::Center);
        balanceText_->setName("balance");
        kit::addLabel(g, "จำนวนที่ใช้", conW * 0.72, panelY - 12, 16, kit::kNoteGrey, false,
                      eng::TextAlign::Center);
        // Only the whole part of the cost is shown, so a cost of 12.5 appears as 12, and one that
        // is not a figure appears as the placeholder. The scan check below is given the
        // promotion's own value, not this text.
        auto cost = figureValue(jvar.promotion_disstamp);
        auto* costText =
            kit::addLabel(g, cost ? showNumber(wholePart(*cost)) : std::string(kPlaceholder), conW * 0.72,
                          panelY + 25, kFigureSize, kit::kStoreRed, true, eng::TextAlign::Center);
        costText->setName("cost");
        kit::fitWithin(*costText, kColumnWidth, kFigureSize, kit::kSmallestFigureSize);

        // Hidden until the balance answer shows it, so use_.balance is already set by the time
        // afterScan() reads it.
        scan_ = use.addScanButton(use.content, conW / 2.0, panelY + 100, 130, 35, 4, [this] { afterScan(); });
        scan_->setVisible(false);
        // The balance answer may come after the button has gone. The guard is taken now so the
        // callback can test it before using the scan_ pointer.
        const eng::Guard scanGuard = scan_->guard();

        use.lookUpBalance(
            jvar.promotion_StampID.value_or(""), [this, scanGuard](const std::optional<Balance>& balance) {
                // No record: a balance of 0. A record whose Remain is not a
                // figure shows " - " and offers no scan.
                const bool known = !balance || balance->value;
                // Both a missing record and an unreadable one store 0 here; `known` is what tells
                // them apart. It is false only when a record exists, which is why balance->shown
                // can be read on the next line without another test.
                use_.balance = balance && balance->value ? *balance->value : 0;
                balanceText_->setText(known ? showNumber(use_.balance) : balance->shown);
                kit::fitWithin(*balanceText_, kColumnWidth, kFigureSize, kit::kSmallestFigureSize);
                // A balance equal to the cost is not enough.
                if (scanGuard.alive())
                    scan_->setVisible(known && byAmountCanScan(use_.balance, jvar.promotion_disstamp));
            });
    }

private:
    // Runs once the staff code has been read and builds the second stage from use.staffQr.
    void afterScan() {
        StampUse& use = use_;
        // Removed before the code is checked, so a refused code leaves its message in place of the
        // details. balanceText_ goes with the group and is not used in this stage.
        before_->removeSelf();
        before_ = nullptr;
        eng::Group& g = use.content;

        // A code that is not valid returns before the field and the submit button exist, so
        // nothing can be sent from that state.
        const StaffQr qr = checkQR(use.staffQr);
        if (!qr.valid()) {
            // The visit's flow ends here: the member leaves and scans again.
            kit::addLabel(g, "ไม่มีรหัสโปรโมชั่นนี้ ในรายการ", conW / 2.0, use.top + (conH - use.top) / 2, 22,
                          eng::colors::black, true, eng::TextAlign::Center);
            return;
        }

        addStampPicture(g, use.runtime, jvar.promotion_StampID.value_or(""), 45, use.body + 40, 0.5, 0.33);
        kit::addLabel(g, "แลกรับส่วนลด : " + shownAsReceived(jvar.promotion_discount), 90, use.body + 40, 18,
                      kit::kStoreRed, true);
        kit::addLabel(g, "กรุณาระบุยอดซื้อสินค้า", conW / 2.0, use.body + 95, 19, eng::colors::black, false,
                      eng::TextAlign::Center);
        // Created even when the code carries the amount, because submit() reads the purchase from
        // this field in both cases.
        field_ = use.addAmountField(g, "ระบุยอดซื้อ", conW / 2.0, use.body + 135, 100, 35,
                                    [this](const std::string& text) { onInput(text); });
        kit::addLabel(g, "รหัสพนักงาน : " + qr.staffCode, 15, use.body + 178, 17, kit::kNoteGrey);
        kit::addLabel(g, "หมายเลขกำกับเอกสาร : " + qr.document, 15, use.body + 202, 17, kit::kNoteGrey);

        const double panelY = use.body + 275;
        use.addPanel(g, 110, panelY, 200, 110);
        kit::addLabel(g, "คุณมีแสตมป์ : " + showNumber(use.balance), 20, panelY - 35, 18, eng::colors::black);
        // The figures before any amount is known; they are replaced below if the code brings one.
        ByAmount start = byAmountInitial(use.balance, jvar.promotion_disstamp);
        // With an amount in the code, the hidden field holds it for submit() and a plain label
        // shows it. A code carrying 250 therefore sends "250" as the purchase, and the stamps come
        // from byAmountFromQr.
        if (qr.amount) {
            // The staff QR text carries the amount: it is the purchase, shown as plain text.
            field_->setText(*qr.amount);
            field_->setVisible(false);
            kit::addLabel(g, *qr.amount, conW / 2.0, use.body + 135, 24, eng::colors::black, true,
                          eng::TextAlign::Center)
                ->setName("qrAmount");
            start = byAmountFromQr(use.balance, *qr.amount);
        }
        stamps_ = kit::addLabel(g, "จำนวนใช้งาน : " + start.stamps, 20, panelY - 5, 18, eng::colors::black);
        remainder_ =
            kit::addLabel(g, "คงเหลือ : " + start.remainder, 20, panelY + 30, 24, kit::kStoreRed, true);
        // Kept from the start, so submit() has figures to check even if nothing is ever typed.
        shown_ = start;

        auto* button = kit::addButton(g, "แลกซื้อ", 265, panelY, 90, 100, kit::kOrange, [this] { submit(); });
        use.lift.addField(*field_, *button);
    }

    // Called with the field's text as it changes. When byAmountTyped gives no result, the labels
    // and shown_ all keep their previous values, so the screen and the stamps to be sent still
    // agree. afterScan() creates both labels before it returns, so they exist when typing starts.
    void onInput(const std::string& text) {
        auto typed = byAmountTyped(use_.balance, text, jvar.promotion_CashFix, jvar.promotion_Cash);
        if (!typed) return;
        shown_ = *typed;
        stamps_->setText("จำนวนใช้งาน : " + shown_.stamps);
        remainder_->setText("คงเหลือ : " + shown_.remainder);
    }

    // The check uses the remainder exactly as displayed, so what the member sees decides whether
    // the use goes out.
    void submit() {
        // Using up the whole balance (or more) is refused.
        if (!byAmountCanSubmit(shown_.remainder)) {
            use_.alert("ขอมูลไม่ถูกต้อง : ", "ตรวจสอบจำนวนแสตมป์", "OK");
            return;
        }
        // Sends the whole scanned text, not just the staffCode part shown on the form.
        use_.submitUse(shown_.stamps, field_->text(), use_.staffQr);
    }

    eng::Group* before_ = nullptr;
    eng::Text* balanceText_ = nullptr;
    eng::Button* scan_ = nullptr;
    eng::TextField* field_ = nullptr;
    eng::Text* stamps_ = nullptr;
    eng::Text* remainder_ = nullptr;
    // The stamps and remainder last displayed, set by afterScan() and then by onInput().
    ByAmount shown_;
};

}  // namespace

std::unique_ptr<UseFlow> makeStampsByAmountFlow(StampUse& use) {
    return std::make_unique<StampsByAmountFlow>(use);
}

}  // namespace velora::pages::stamp_use
