// class.memory_card_edit_edit, the page "memory_card_edit_edit": the card chosen on the
// edit list, changed and saved in place; its date stays the one it was saved with.
#include <charconv>

#include "class/myapp.h"
#include "class/pages/memory_card_form.h"
#include "class/pages/pages.h"
#include "lib/jvar.h"
#include "member_app.h"

namespace velora::pages {

namespace {

using namespace cards;

// Accepts only text that is a number from end to end: "12" gives 12, while "12a" stops at the "a"
// and gives nothing. Empty text, a leading space or plus sign, and a number too big for 64 bits
// give nothing either.
std::optional<std::int64_t> cardId(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::int64_t id = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), id);
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return id;
}

// A newly scanned number waits in jvar.qrscanner beside the card's own in jvar.memory_card_number.
// While one waits it takes precedence in the form, the preview and save().
class MemoryCardEditEditPage final : public CardForm {
public:
    explicit MemoryCardEditEditPage(PageContext& context)
        : CardForm(context,
                   {.datePrefix = "Date : ",
                    .cardNamePlaceholder = "Card Name",
                    .namePlaceholder = "Name",
                    .descriptionPlaceholder = "Description",
                    .pictureButton = "Change..",
                    .scanButton = "Scan Bar",
                    .self = "memory_card_edit_edit",
                    .symbologies = {"aztec",   "code39",          "code39mod43", "code93",     "code128",
                                    "codabar", "databar",         "databar_exp", "datamatrix", "ean8",
                                    "ean13",   "interleaved2of5", "itf14",       "i25",        "isbn10",
                                    "isbn13",  "partial",         "pdf417",      "upca",       "upce"},
                    .backBar = false}) {}

protected:
    std::optional<std::string> shownNumber() const override {
        return jvar.qrscanner ? jvar.qrscanner : jvar.memory_card_number;
    }

    // The card's own number is left as it is here; preparePreview() or a successful save()
    // replaces it.
    void onScanned(const std::string& text) override {
        app().alert("QR Code Scanner", text, {"OK"});
        jvar.qrscanner = text;
        showNumber(text);
    }

    // This scanner reports only what it read.
    void onScanError(const eng::ScanError&) override {}

    // Number and symbology are replaced together, so the preview does not draw the new number in
    // the old card's symbology. With no scan waiting, both keep the card's own values.
    void preparePreview() override {
        if (!jvar.qrscanner) return;
        jvar.memory_card_number = jvar.qrscanner;
        jvar.memory_card_format = jvar.qrscanner_format;
    }

    void save() override {
        const auto id = cardId(jvar.memory_card_id);
        // A copy, as is the format below: both are still needed after the waiting scan is cleared.
        // They are chosen by the same test, so they stay a pair: a Code 39 card rescanned as EAN-8
        // is saved with the EAN-8 number and its format.
        const std::optional<std::string> number = jvar.qrscanner ? jvar.qrscanner : jvar.memory_card_number;
        // A number scanned anew brings its symbology; the card's own stays with its number.
        const OptText format = jvar.qrscanner ? jvar.qrscanner_format : jvar.memory_card_format;
        MemoryCardValues card = editedCard(typed(), jvar.memory_card_cards_img, number);
        card.barcode_format = format;
        // The id is tested first, so it is dereferenced only when there is one. A failure returns
        // before jvar is changed, which keeps the scanned number waiting for another try.
        if (!id || !db().UPDATE_DATA2(*id, card)) {
            saveFailed();
            return;
        }
        // Brings the card's values in jvar in line with what was just saved, before the next page
        // opens.
        jvar.memory_card_number = number;
        jvar.memory_card_format = format;
        // Cleared only after a successful save; left in place, the scan would show up as the
        // number of the next card opened in a form.
        jvar.qrscanner.reset();
        jvar.qrscanner_format.reset();
        app().alert("Complete", "แก้ไขเรียบร้อยแล้ว", {"OK"});
        arranger().gotoPage("memory_card_edit_view");
    }
};

}  // namespace

std::unique_ptr<Page> newMemoryCardEditEdit(PageContext& context) {
    return std::make_unique<MemoryCardEditEditPage>(context);
}

}  // namespace velora::pages
