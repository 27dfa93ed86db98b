// Adding, editing and deleting memory cards: what a save stores, what survives the visits
// to the template page and the card view, which card a scanned number belongs to, the
// scanner each form opens, and a save the database refuses.
#include <gtest/gtest.h>

#include "card_page_rig.h"
#include "class/pages/memory_card_form.h"
#include "lib/jvar.h"
#include "lib/lib_language.h"

namespace velora::testing {
namespace {

// The add page as the member opens it: from the menu tile.
class CardAdd : public CardPageTest {
protected:
    // Goes through the menu tile because that road resets the form; going straight to the page
    // would not test the reset. An ASSERT in a helper leaves only the helper, so callers wrap it
    // in ASSERT_NO_FATAL_FAILURE to stop as well.
    void openAdd() {
        go("A_MemoryCard");
        ASSERT_TRUE(touchDownOn("tile:memory_card_add"));
        fx.advance(300);
        ASSERT_EQ(page(), "memory_card_add");
    }
    // Serves both forms through scanLabel(). On the edit page the result also raises an alert,
    // which the caller has to close before tapping on.
    void scan(const std::string& number) {
        ASSERT_TRUE(tapButton(scanLabel()));
        ASSERT_TRUE(scanner.isOpen());
        ASSERT_TRUE(scanner.answer(number));
        fx.advance(1);
    }
    virtual std::string scanLabel() const { return "แสกนรหัสจากการ์ด"; }
    // Works for both forms, since both end a good save with the same title. A refused save has
    // another title and stops here.
    void saveAndClose() {
        ASSERT_TRUE(tapButton("OK"));
        ASSERT_EQ(alertTitle(), "Complete");
        pressOkOnAlert();
    }
    // Goes to the edit page for the card on row `index` of the edit list.
    void openEdit(int index) {
        // The index counts from 0 in the order cards() returns. Any page may be on screen, so
        // tests also use this to leave a form without saving.
        go("memory_card_edit_view");
        ASSERT_NO_FATAL_FAILURE(tapRow(index));
        ASSERT_EQ(page(), "memory_card_edit_edit");
    }
};

// With nothing typed, name, holder and description are stored as "empty" and the number as "0000".
// The date is read off the form first, because the save leaves the page and the stored date must
// be the one shown.
TEST_F(CardAdd, AFreshSaveWithNothingTypedStoresTheFillers) {
    ASSERT_NO_FATAL_FAILURE(openAdd());
    const std::string date = shownDate();
    // rfind from position 0 can match only at the start, so a result of 0 means the text begins
    // with this prefix.
    EXPECT_EQ(date.rfind("วันที่ : ", 0), 0u) << date;
    EXPECT_TRUE(fx.showsImage("cards/bluecard.png"));
    ASSERT_TRUE(tapButton("OK"));
    EXPECT_EQ(alertTitle(), "Complete");
    EXPECT_EQ(alertMessage(), "บันทึกเรียบร้อยแล้ว");
    EXPECT_EQ(page(), "memory_card");  // at once, under the alert
    pressOkOnAlert();

    auto stored = cards();
    ASSERT_EQ(stored.size(), 1u);
    // The stored id is put into the expected row, so only the card's values can make this fail.
    EXPECT_TRUE(
        sameValues(stored[0], {stored[0].id, "empty", "empty", "empty", "bluecard.png", date, "0000"}));
}

// Quotes would break SQL put together from text, and the two closing newlines would be lost by
// trimming. Opening the card for editing then shows that the texts also come back unchanged.
TEST_F(CardAdd, TextsAreStoredExactlyAsTyped) {
    ASSERT_NO_FATAL_FAILURE(openAdd());
    const std::string name = "Tom's \"Café\" 🎉";
    const std::string description = "line one\nบรรทัดสอง 'quoted'\n\n";
    type("ใส่ชื่อการ์ด", name);
    type("ชื่อผู้ใช้การ์ด", "O'Brien");
    setField(" รายละเอียดของการ์ด", description);
    endEditing();
    ASSERT_NO_FATAL_FAILURE(saveAndClose());
    auto stored = cards();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].card_name, name);
    EXPECT_EQ(stored[0].name, "O'Brien");
    EXPECT_EQ(stored[0].description, description);
    EXPECT_TRUE(fx.showsText("ชื่อบัตร : " + name));

    ASSERT_NO_FATAL_FAILURE(openEdit(0));
    EXPECT_EQ(fieldText("Card Name"), name);
    EXPECT_EQ(fieldText("Description"), description);
}

TEST_F(CardAdd, TheTemplateRoundTripKeepsTheTypedTextsAndShowsTheNewPicture) {
    ASSERT_NO_FATAL_FAILURE(openAdd());
    const std::string date = shownDate();
    type("ใส่ชื่อการ์ด", "Fuji");
    type("ชื่อผู้ใช้การ์ด", "Ann");
    setField(" รายละเอียดของการ์ด", "gold\nmember");
    endEditing();
    ASSERT_TRUE(tapButton("เปลี่ยนรูปการ์ด"));
    fx.advance(300);
    ASSERT_EQ(page(), "memory_card_cards");
    // The template page serves more than one form, and this value names the one to return to.
    EXPECT_EQ(jvar.arr_go_option, "memory_card_add");
    // The rows to tap are now the template page's, so the list name has to change before tapRow.
    listName_ = "templateList";
    ASSERT_NO_FATAL_FAILURE(tapRow(8));  // the ninth template
    EXPECT_EQ(page(), "memory_card_add");
    EXPECT_EQ(fieldText("ใส่ชื่อการ์ด"), "Fuji");
    EXPECT_EQ(fieldText("ชื่อผู้ใช้การ์ด"), "Ann");
    EXPECT_EQ(fieldText(" รายละเอียดของการ์ด"), "gold\nmember");
    // Coming back from the templates keeps the date the form was opened with; only opening from
    // the menu sets a new one.
    EXPECT_EQ(shownDate(), date);
    EXPECT_TRUE(fx.showsImage("cards/fuji.png"));
    ASSERT_NO_FATAL_FAILURE(saveAndClose());
    EXPECT_EQ(cards().at(0).cardimage, "fuji.png");
}

TEST_F(CardAdd, TheTemplatePagesBackRowLeadsToTheMenuAndKeepsThePendingTemplate) {
    ASSERT_NO_FATAL_FAILURE(openAdd());
    // Set after openAdd, because opening the form from the menu would put the first picture back.
    jvar.memory_card_cards_img = "mk.png";
    ASSERT_TRUE(tapButton("เปลี่ยนรูปการ์ด"));
    fx.advance(300);
    listName_ = "templateList";
    // Rows 0 to 13 are the fourteen templates, so row 14 is the back row. It leads to the menu,
    // not to the form that opened the page.
    ASSERT_NO_FATAL_FAILURE(tapRow(14));
    EXPECT_EQ(page(), "A_MemoryCard");
    EXPECT_EQ(jvar.memory_card_cards_img, "mk.png");
}

TEST_F(CardAdd, PreviewShowsTheTypedCardAndBackKeepsTheDescription) {
    ASSERT_NO_FATAL_FAILURE(openAdd());
    type("ใส่ชื่อการ์ด", "Big");
    setField(" รายละเอียดของการ์ด", "keep me\nplease");
    endEditing();
    ASSERT_TRUE(tapButton("Preview"));
    fx.advance(300);
    ASSERT_EQ(page(), "memory_card_detail");
    EXPECT_TRUE(fx.showsText("ชื่อบัตร : Big"));
    EXPECT_TRUE(fx.showsText("หมายเลขบัตร : "));  // no scan yet: an empty number
    EXPECT_TRUE(fx.showsImage("cards/bluecard.png"));
    backFromCardView();
    ASSERT_EQ(page(), "memory_card_add");
    EXPECT_EQ(fieldText("ใส่ชื่อการ์ด"), "Big");
    EXPECT_EQ(fieldText(" รายละเอียดของการ์ด"), "keep me\nplease");
    ASSERT_NO_FATAL_FAILURE(saveAndClose());
    // The card view showed an empty number, yet "0000" is stored: the filler is put in by the save
    // and not by the preview.
    EXPECT_EQ(cards().at(0).barcode, "0000");
}

// The number has to survive the visit to the card view, reach the stored row, and leave no scanner
// behind in jvar.
TEST_F(CardAdd, AScannedNumberIsSavedWithItsCardAndShownAfterAPreview) {
    ASSERT_NO_FATAL_FAILURE(openAdd());
    ASSERT_NO_FATAL_FAILURE(scan("8850999000012"));
    // Thirteen digits are too many for readable bars in the form's small box.
    auto* shown = dynamic_cast<eng::Text*>(named("numberText"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), "8850999000012");
    ASSERT_TRUE(tapButton("Preview"));
    fx.advance(300);
    EXPECT_TRUE(fx.showsText("หมายเลขบัตร : 8850999000012"));
    backFromCardView();
    // Back on the form the number is still shown as text, so the return restored the scan and not
    // only the typed fields.
    EXPECT_NE(named("numberText"), nullptr);
    ASSERT_NO_FATAL_FAILURE(saveAndClose());
    EXPECT_EQ(cards().at(0).barcode, "8850999000012");
    EXPECT_FALSE(jvar.qrscanner);
}

// The add form offers six symbologies and reports a cancelled scan in an alert. The edit form
// offers twenty and stays silent on a cancel. Both must be able to scan again after one.
TEST_F(CardAdd, EachFormOpensItsOwnScannerAndTheAddPageReportsErrors) {
    ASSERT_NO_FATAL_FAILURE(openAdd());
    ASSERT_TRUE(tapButton("แสกนรหัสจากการ์ด"));
    ASSERT_NE(scanner.options(), nullptr);
    EXPECT_EQ(scanner.options()->title, "Barcode Scanner");
    EXPECT_EQ(scanner.options()->symbologies,
              (std::vector<std::string>{"ean8", "ean13", "upca", "code128", "code39", "qr"}));
    EXPECT_EQ(scanner.options()->overlays,
              (std::vector<std::string>{"images/searching.png", "images/found.png"}));
    ASSERT_TRUE(scanner.cancel());
    EXPECT_EQ(alertTitle(), "Error: cancelled");
    EXPECT_EQ(alertMessage(), "ยกเลิกโดยผู้ใช้");
    pressOkOnAlert();
    // A cancel clears the scanner just as a finished scan does.
    EXPECT_FALSE(jvar.qrscanner);

    addCard("Card");
    ASSERT_NO_FATAL_FAILURE(openEdit(0));
    ASSERT_TRUE(tapButton("Scan Bar"));
    ASSERT_NE(scanner.options(), nullptr);
    // The size and both ends stand in for the full list of twenty.
    EXPECT_EQ(scanner.options()->symbologies.size(), 20u);
    EXPECT_EQ(scanner.options()->symbologies.front(), "aztec");
    EXPECT_EQ(scanner.options()->symbologies.back(), "upce");
    ASSERT_TRUE(scanner.cancel());
    EXPECT_FALSE(fx.alert());  // the edit page's scanner reports only results
    ASSERT_TRUE(tapButton("Scan Bar"));
    // The answer must reach the alert unchanged, prefix and all.
    ASSERT_TRUE(scanner.answer("QR:any text"));
    fx.advance(1);
    EXPECT_EQ(alertTitle(), "QR Code Scanner");
    EXPECT_EQ(alertMessage(), "QR:any text");
}

// Both forms take a scanned number, so one left unsaved could slip into the next card saved. The
// test goes both ways: 2222 from the add form must not replace 1111 on the edited card, and 3333
// from the edit form must not reach the new card, which gets "0000".
TEST_F(CardAdd, ANumberScannedForOneCardNeverReachesAnother) {
    addCard("Old", "n", "d", "mk.png", "d0", "1111");
    // Scanned on the add page, left unsaved; then another card is edited and saved.
    ASSERT_NO_FATAL_FAILURE(openAdd());
    ASSERT_NO_FATAL_FAILURE(scan("2222"));
    ASSERT_NO_FATAL_FAILURE(openEdit(0));
    ASSERT_NO_FATAL_FAILURE(saveAndClose());
    EXPECT_EQ(cards().at(0).barcode, "1111");

    // Scanned while editing, left unsaved; then a new card is added.
    ASSERT_NO_FATAL_FAILURE(openEdit(0));
    ASSERT_TRUE(tapButton("Scan Bar"));
    ASSERT_TRUE(scanner.answer("3333"));
    fx.advance(1);
    // The edit page's scan alert has to go before the menu tile can be touched.
    pressOkOnAlert();
    ASSERT_NO_FATAL_FAILURE(openAdd());
    // The number can appear as bars or as text, so both are checked.
    EXPECT_EQ(named("numberBars"), nullptr);
    EXPECT_EQ(named("numberText"), nullptr);
    ASSERT_NO_FATAL_FAILURE(saveAndClose());
    auto stored = cards();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].barcode, "1111");
    EXPECT_EQ(stored[1].barcode, "0000");
}

// Both forms run the same steps. With the keyboard up, the focused field must lie between the
// navigation bar and the keys, and OK and Preview between the lowest field and the keys. Once the
// keyboard is gone, the page must be back exactly where it was.
TEST_F(CardAdd, WithTheKeyboardUpOnEachFieldTheFieldAndBothButtonsStayInReach) {
    addCard("Card");
    const struct {
        const char* form;
        std::vector<std::string> fields;  // top to bottom
    } forms[] = {
        {"memory_card_add", {"ใส่ชื่อการ์ด", "ชื่อผู้ใช้การ์ด", " รายละเอียดของการ์ด"}},
        {"memory_card_edit_edit", {"Card Name", "Name", "Description"}},
    };
    const double keyboardTop = fx.stage.canvasHeight() - fx.native.keyboardHeight();
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        if (std::string(form.form) == "memory_card_add") {
            ASSERT_NO_FATAL_FAILURE(openAdd());
        } else {
            ASSERT_NO_FATAL_FAILURE(openEdit(0));
        }
        const double bar = arranger->topOffset();
        // The resting place of page and button is measured before the first field gets the focus,
        // as the target for the return at the end.
        const double rest = pageY();
        const eng::Rect okAtRest = named("button:OK")->contentBounds();
        // From field to field without putting the keyboard away, as a member fills the form.
        for (const std::string& placeholder : form.fields) {
            SCOPED_TRACE(placeholder);
            ASSERT_TRUE(fx.typeInto(placeholder, "x"));
            fx.advance(150);  // between two fields the row stays on the keys
            // On the first field the keyboard is only just coming up and the button row may still
            // be moving, so the check at 150 ms starts with the second field. It catches a row
            // that drops and rises again between fields, which the check at 400 ms would miss.
            if (placeholder != form.fields.front()) {
                EXPECT_LE(named("button:OK")->contentBounds().bottom(), keyboardTop);
            }
            fx.advance(250);
            ASSERT_TRUE(fx.native.keyboardVisible());
            const eng::Rect field = fx.field(placeholder)->contentBounds();
            EXPECT_GE(field.top(), bar) << "under the navigation bar";
            EXPECT_LE(field.bottom(), keyboardTop) << "under the keyboard";
            EXPECT_GE(named("cardDate")->contentBounds().top(), bar);
            // The last name in the list must be the lowest field on the form, since the buttons
            // are measured against it.
            const double lowestField = fx.field(form.fields.back())->contentBounds().bottom();
            for (const char* button : {"OK", "Preview"}) {
                const eng::Rect box = named(std::string("button:") + button)->contentBounds();
                EXPECT_LE(box.bottom(), keyboardTop) << button;
                EXPECT_GE(box.top(), lowestField) << button << " over a field";
            }
        }
        // Read before the tap outside, to show that putting the keyboard away loses no text.
        const std::string typed = fieldText(form.fields.back());
        fx.tapAt(5, 300);  // the red margin beside the fields
        fx.advance(400);
        EXPECT_FALSE(fx.native.keyboardVisible());
        EXPECT_EQ(pageY(), rest);
        const eng::Rect ok = named("button:OK")->contentBounds();
        EXPECT_EQ(ok.top(), okAtRest.top());
        EXPECT_EQ(fieldText(form.fields.back()), typed);
    }
}

// No endEditing here: the last field still has the focus when the button is tapped, so the save
// and the preview must take the text being typed.
TEST_F(CardAdd, TheButtonsOnTheKeyboardSaveAndPreviewWhatIsBeingTyped) {
    ASSERT_NO_FATAL_FAILURE(openAdd());
    type("ใส่ชื่อการ์ด", "Docked");
    type(" รายละเอียดของการ์ด", "typed\nstill focused");
    ASSERT_TRUE(fx.native.keyboardVisible());
    ASSERT_NO_FATAL_FAILURE(saveAndClose());
    auto stored = cards();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].card_name, "Docked");
    EXPECT_EQ(stored[0].description, "typed\nstill focused");
    EXPECT_FALSE(fx.native.keyboardVisible());

    ASSERT_NO_FATAL_FAILURE(openEdit(0));
    // type() adds to the text already in the field, as the final check shows, while setField()
    // replaces it.
    type("Description", " and edited");
    ASSERT_TRUE(tapButton("Preview"));
    fx.advance(300);
    ASSERT_EQ(page(), "memory_card_detail");
    backFromCardView();
    EXPECT_EQ(fieldText("Description"), "typed\nstill focused and edited");
}

// The three values stand for what an earlier visit left behind. The menu must drop them, while a
// return from the template page or the card view must keep what was typed.
TEST_F(CardAdd, TheMenuOpensAnEmptyFormWithTodaysDate) {
    jvar.card_add_datetime_text = "วันที่ : 01/01/20 00:00:00";
    jvar.card_add_card_name_text = "last saved";
    jvar.memory_card_cards_img = "mk.png";
    ASSERT_NO_FATAL_FAILURE(openAdd());
    EXPECT_NE(shownDate(), "วันที่ : 01/01/20 00:00:00");
    EXPECT_EQ(fieldText("ใส่ชื่อการ์ด"), "");
    EXPECT_TRUE(fx.showsImage("cards/bluecard.png"));
}

TEST_F(CardAdd, ARefusedSaveSaysSoKeepsTheFormAndDamagesNoEarlierCard) {
    const auto earlier = addCard("Earlier", "n", "d", "mk.png", "d0", "1111");
    ASSERT_NO_FATAL_FAILURE(openAdd());
    type("ใส่ชื่อการ์ด", "Typed");
    endEditing();
    // The disk is full: the file may not grow, and this card needs new pages.
    const std::string longText(40000, 'x');
    setField(" รายละเอียดของการ์ด", longText);
    ASSERT_TRUE(db().EXEC("PRAGMA max_page_count = 1"));
    ASSERT_TRUE(tapButton("OK"));
    // After a refusal the form must stay open with its texts, so the member can try again, and the
    // table must hold only the earlier card.
    EXPECT_EQ(alertTitle(), cards::kSaveFailedTitle);
    EXPECT_EQ(page(), "memory_card_add");
    pressOkOnAlert();
    EXPECT_EQ(fieldText("ใส่ชื่อการ์ด"), "Typed");
    EXPECT_EQ(fieldText(" รายละเอียดของการ์ด"), longText);
    auto stored = cards();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, earlier);
    EXPECT_EQ(stored[0].card_name, "Earlier");
}

// Takes over the add form's helpers and changes only the scan button's label. Two cards are
// stored, so a test that edits one can check that the other is untouched.
class CardEdit : public CardAdd {
protected:
    void SetUp() override {
        // The base class comes first, since adding the cards needs its database.
        CardAdd::SetUp();
        addCard("First", "Ann", "one", "star.png", "วันที่ : 01/02/26 10:00:00", "1111");
        addCard("Second", "Bob", "two\nlines", "fuji.png", "วันที่ : 02/02/26 11:00:00", "2222");
    }
    std::string scanLabel() const override { return "Scan Bar"; }
};

TEST_F(CardEdit, OkWithoutChangesWritesTheSameValuesDateIncluded) {
    const auto before = cards();
    ASSERT_NO_FATAL_FAILURE(openEdit(1));
    // The form shows the stored date and not today's, so a save without changes writes the same
    // date back.
    EXPECT_EQ(shownDate(), "วันที่ : 02/02/26 11:00:00");
    ASSERT_TRUE(tapButton("OK"));
    EXPECT_EQ(alertMessage(), "แก้ไขเรียบร้อยแล้ว");
    // An edit returns to the edit list, while a new card leads to memory_card.
    EXPECT_EQ(page(), "memory_card_edit_view");
    const auto after = cards();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(sameValues(after[0], before[0]));
    EXPECT_TRUE(sameValues(after[1], before[1]));
}

// An emptied field is stored as empty text; the filler "empty" belongs to the add form only. Date
// and number are not touched by the emptied fields.
TEST_F(CardEdit, EmptiedFieldsStoreEmptyTextAndOtherCardsStayAsTheyWere) {
    const auto before = cards();
    ASSERT_NO_FATAL_FAILURE(openEdit(0));
    setField("Card Name", "");
    setField("Name", "");
    setField("Description", "");
    ASSERT_NO_FATAL_FAILURE(saveAndClose());
    const auto after = cards();
    EXPECT_EQ(after[0].card_name, "");
    EXPECT_EQ(after[0].name, "");
    EXPECT_EQ(after[0].description, "");
    EXPECT_EQ(after[0].cdate, before[0].cdate);
    EXPECT_EQ(after[0].barcode, "1111");
    EXPECT_TRUE(sameValues(after[1], before[1]));
}

// The description is changed before the scan, so it has to survive the scan, its alert and the
// visit to the card view.
TEST_F(CardEdit, PreviewAndBackKeepTheDescriptionAndAScanReplacesTheNumber) {
    ASSERT_NO_FATAL_FAILURE(openEdit(1));
    setField("Description", "changed\ntext");
    ASSERT_NO_FATAL_FAILURE(scan("9999"));
    pressOkOnAlert();
    ASSERT_TRUE(tapButton("Preview"));
    fx.advance(300);
    ASSERT_EQ(page(), "memory_card_detail");
    EXPECT_TRUE(fx.showsText("หมายเลขบัตร : 9999"));
    EXPECT_TRUE(fx.showsImage("cards/fuji.png"));
    backFromCardView();
    ASSERT_EQ(page(), "memory_card_edit_edit");
    EXPECT_EQ(fieldText("Description"), "changed\ntext");
    ASSERT_NO_FATAL_FAILURE(saveAndClose());
    EXPECT_EQ(cards().at(1).description, "changed\ntext");
    EXPECT_EQ(cards().at(1).barcode, "9999");
    EXPECT_EQ(cards().at(0).barcode, "1111");
}

// The save must update the row in place: deleting and adding it again would move the card behind
// "Second".
TEST_F(CardEdit, AnEditedCardKeepsItsPlaceInTheList) {
    ASSERT_NO_FATAL_FAILURE(openEdit(0));
    setField("Card Name", "Renamed");
    ASSERT_NO_FATAL_FAILURE(saveAndClose());
    const auto after = cards();
    EXPECT_EQ(after[0].card_name, "Renamed");
    EXPECT_EQ(after[1].card_name, "Second");
}

// The two cards are alike in every value, so only the id tells them apart, and a delete by name or
// number would remove both. The page is opened after they are stored, so its list holds them.
class CardDelete : public CardPageTest {
protected:
    void SetUp() override {
        CardPageTest::SetUp();
        for (int i = 0; i < 2; ++i)
            ids_.push_back(addCard("Twin", "Same", "look-alike", "mk.png", "d", "1111"));
        go("memory_card_delete");
    }
    // In the order of the list: ids_[0] is the card on row 0, ids_[1] the one on row 1.
    std::vector<std::int64_t> ids_;
};

TEST_F(CardDelete, NoChangesNothingAndDeleteRemovesExactlyTheTouchedCard) {
    ASSERT_NO_FATAL_FAILURE(tapRow(1));
    EXPECT_EQ(alertTitle(), "Confirm");
    EXPECT_EQ(alertMessage(), "ยืนยันลบการ์ด");
    ASSERT_TRUE(fx.pressAlert("No"));
    fx.advance(10);
    EXPECT_EQ(cards().size(), 2u);

    // The same row is asked about again after "No", so a refusal must leave the list usable.
    ASSERT_NO_FATAL_FAILURE(tapRow(1));
    ASSERT_TRUE(fx.pressAlert("Delete"));
    fx.advance(300);
    EXPECT_EQ(page(), "memory_card_delete");
    auto left = cards();
    ASSERT_EQ(left.size(), 1u);
    // Row 1 was touched, so the card from row 0 must be the one left.
    EXPECT_EQ(left[0].id, ids_[0]);
    // Looked up only after the delete, so it is the list now on the page.
    auto* table = dynamic_cast<eng::TableView*>(named("cardList"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->numRows(), 2);  // one card and the empty row
}

// With two cards on rows 0 and 1 the empty row is 2. Touching it deletes nothing.
TEST_F(CardDelete, TheEmptyLastRowLeadsToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(tapRow(2));
    EXPECT_EQ(page(), "A_MemoryCard");
    EXPECT_EQ(cards().size(), 2u);
}

}  // namespace
}  // namespace velora::testing
