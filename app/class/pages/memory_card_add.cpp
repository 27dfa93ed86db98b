// class.memory_card_add, the page "memory_card_add": a new card is typed, given a template
// and a scanned number (EAN-8 or EAN-13), previewed and saved.
#include "class/myapp.h"
#include "class/pages/memory_card_form.h"
#include "class/pages/pages.h"
#include "lib/jvar.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using namespace cards;

class MemoryCardAddPage final : public CardForm {
public:
    explicit MemoryCardAddPage(PageContext& context)
        : CardForm(context, {.datePrefix = "วันที่ : ",
                             .cardNamePlaceholder = "ใส่ชื่อการ์ด",
                             .namePlaceholder = "ชื่อผู้ใช้การ์ด",
                             .descriptionPlaceholder = " รายละเอียดของการ์ด",
                             .pictureButton = "เปลี่ยนรูปการ์ด",
                             .scanButton = "แสกนรหัสจากการ์ด",
                             .self = "memory_card_add",
                             // The EANs first, then every other code a kept card
                             // can be drawn in again (a shop's Code 128 or QR card).
                             .symbologies = {"ean8", "ean13", "upca", "code128", "code39", "qr"},
                             .backBar = true}) {}

protected:
    // The number scanned for this card stays in view when the member comes back from the
    // template page or the card view: it is what "OK" saves.
    std::optional<std::string> shownNumber() const override { return jvar.qrscanner; }

    void onScanned(const std::string& text) override {
        jvar.qrscanner = text;
        showNumber(text);
    }

    void onScanError(const eng::ScanError& error) override {
        app().alert("Error: " + error.code, error.message, {"OK"});
    }

    void preparePreview() override {
        jvar.memory_card_number = jvar.qrscanner.value_or("");
        jvar.memory_card_format = jvar.qrscanner ? jvar.qrscanner_format : std::nullopt;
    }

    void save() override {
        MemoryCardValues card = addedCard(typed(), jvar.memory_card_cards_img, jvar.qrscanner);
        if (jvar.qrscanner) card.barcode_format = jvar.qrscanner_format;
        if (!db().SET_DATA2(card)) {
            saveFailed();
            return;
        }
        jvar.memory_card_cards_img = card.cardimage;
        jvar.qrscanner.reset();
        jvar.qrscanner_format.reset();
        app().alert("Complete", "บันทึกเรียบร้อยแล้ว", {"OK"});
        arranger().gotoPage("memory_card");
    }
};

}  // namespace

std::unique_ptr<Page> newMemoryCardAdd(PageContext& context) {
    return std::make_unique<MemoryCardAddPage>(context);
}

}  // namespace velora::pages
