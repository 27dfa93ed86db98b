// The memory-card menu, the list of saved cards, the turned card view and the edit list:
// what each row shows, what a touched row hands over, and where the card view goes back to.
#include <gtest/gtest.h>

#include <cmath>

#include "card_page_rig.h"
#include "engine/native.h"
#include "layout_check.h"
#include "lib/jvar.h"
#include "lib/lib_language.h"

namespace velora::testing {
namespace {

using CardMenu = CardPageTest;

// Each tile is tried twice, by a touch on its node and by a tap on its label, because the two look
// the target up differently: one by node name, the other by the text shown.
TEST_F(CardMenu, TilesAndTheirLabelsLeadToTheirPages) {
    // The labels come from dict rather than fixed strings, so they follow the language in use. The
    // page name does double duty: it is the expected page and, after "tile:", the node's name.
    const struct {
        std::string label, page;
    } tiles[] = {
        {dict("list_memo_card"), "memory_card"},
        {dict("add_memocard"), "memory_card_add"},
        {dict("edit_memo_card"), "memory_card_edit_view"},
        {dict("remove_card"), "memory_card_delete"},
    };
    for (const auto& tile : tiles) {
        go("A_MemoryCard");
        ASSERT_TRUE(touchDownOn("tile:" + tile.page)) << tile.page;
        fx.advance(300);
        EXPECT_EQ(page(), tile.page);
        // The first touch has already left the menu, so it is opened again before the label is
        // looked for.
        go("A_MemoryCard");
        ASSERT_TRUE(fx.tap(tile.label)) << tile.label;
        fx.advance(300);
        EXPECT_EQ(page(), tile.page);
    }
}

TEST_F(CardMenu, EmptyTablesShowOnlyTheFrameAndTheBackBarReturnsToTheMenu) {
    for (const std::string list : {"memory_card", "memory_card_edit_view", "memory_card_delete"}) {
        go(list);
        auto* table = dynamic_cast<eng::TableView*>(named("cardList"));
        // The cast gives null both for a missing node and for one that is no table; stopping here
        // keeps the numRows call below from using a null pointer.
        ASSERT_NE(table, nullptr) << list;
        // With no cards saved the delete list still has one row, while the other two have none.
        EXPECT_EQ(table->numRows(), list == "memory_card_delete" ? 1 : 0) << list;
        EXPECT_EQ(fx.showsText("แสดงสมุดการ์ดที่บันทึก"), list == "memory_card") << list;
        ASSERT_TRUE(fx.tap("ย้อนกลับ")) << list;
        fx.advance(300);
        EXPECT_EQ(page(), "A_MemoryCard") << list;
    }
}

// Two cards alike in name, holder and number. Only the id, description, picture and date tell them
// apart, so a lookup by the visible texts would pick the wrong twin unnoticed without these.
class CardList : public CardPageTest {
protected:
    // This override replaces the base set-up, which therefore has to be called explicitly, and
    // before any card is added.
    void SetUp() override {
        CardPageTest::SetUp();
        first_ = addCard("Twin", "Same", "first", "mk.png", "d1", "1111");
        second_ = addCard("Twin", "Same", "second", "fuji.png", "d2", "1111");
    }
    std::int64_t first_ = 0, second_ = 0;
};

TEST_F(CardList, LookAlikeCardsAreTwoRowsAndATouchHandsOverThatRow) {
    go("memory_card");
    // A fatal failure inside a helper ends only that helper; the macro ends the test as well, so
    // the checks below never run on the wrong page. Rows count from 0, so row 1 is the second
    // twin.
    ASSERT_NO_FATAL_FAILURE(tapRow(1));
    EXPECT_EQ(page(), "memory_card_detail");
    EXPECT_EQ(jvar.memory_card_id, std::to_string(second_));
    EXPECT_EQ(jvar.memory_card_pic, "fuji.png");
    EXPECT_EQ(jvar.memory_card_card_name, "Twin");
    EXPECT_EQ(jvar.memory_card_name, "Same");
    EXPECT_EQ(jvar.memory_card_number, "1111");
    // The list leaves its own name as the return target, which the step back at the end of this
    // test relies on.
    EXPECT_EQ(jvar.arr_go_option, "memory_card");
    EXPECT_EQ(fx.native.statusBar(), eng::StatusBarMode::Hidden);
    EXPECT_TRUE(fx.showsImage("cards/fuji.png"));

    backFromCardView();
    EXPECT_EQ(page(), "memory_card");
}

TEST_F(CardList, EditListFillsThePendingCardAndDropsANumberScannedForAnother) {
    // A leftover scan is planted first, so the last check proves that opening a card clears it and
    // that the number shown is the card's own.
    jvar.qrscanner = "scanned for some other card";
    go("memory_card_edit_view");
    ASSERT_NO_FATAL_FAILURE(tapRow(0));
    EXPECT_EQ(page(), "memory_card_edit_edit");
    EXPECT_EQ(jvar.memory_card_id, std::to_string(first_));
    EXPECT_EQ(jvar.card_add_datetime_text, "d1");
    EXPECT_EQ(jvar.card_add_card_name_text, "Twin");
    EXPECT_EQ(jvar.card_add_name_text, "Same");
    EXPECT_EQ(jvar.card_add_description_text, "first");
    EXPECT_EQ(jvar.memory_card_cards_img, "mk.png");
    EXPECT_EQ(jvar.memory_card_number, "1111");
    EXPECT_FALSE(jvar.qrscanner);
}

TEST_F(CardList, TextsAreShownExactlyAsSavedInTheRowAndTheCardView) {
    // Quotes of both kinds, a line break, Thai and an emoji in one name: each is a character that
    // quoting, line splitting or byte handling could change on the way through storage.
    const std::string name = "Tom's \"Shop\"\nสาขา 2 🎉";
    const std::string holder = "O'Brien";
    addCard(name, holder, "d", "star.png", "d3", "0000");
    go("memory_card");
    // The twins from the set-up hold rows 0 and 1, so the card added here is row 2.
    ASSERT_NO_FATAL_FAILURE(scrollToRow(2));
    EXPECT_TRUE(fx.showsText("ชื่อบัตร : " + name));
    EXPECT_TRUE(fx.showsText("ชื่อ : " + holder));
    EXPECT_TRUE(fx.showsText("หมายเลขบัตร : 0000"));
    EXPECT_TRUE(fx.showsText("*0000*"));  // the bars of a card saved without a scan

    ASSERT_NO_FATAL_FAILURE(tapRow(2));
    EXPECT_TRUE(fx.showsText("ชื่อบัตร : " + name));
    EXPECT_TRUE(fx.showsText("ชื่อ : " + holder));
    EXPECT_TRUE(fx.showsText("หมายเลขบัตร : 0000"));
}

TEST_F(CardList, AHostileTemplateNameShowsTheDefaultPicture) {
    // The stored picture name climbs out of its folder with "../". The view is expected to fall
    // back to bluecard.png and to show no image with "passwd" in its name.
    addCard("odd", "n", "d", "../../etc/passwd", "d", "1");
    go("memory_card");
    ASSERT_NO_FATAL_FAILURE(tapRow(2));
    EXPECT_TRUE(fx.showsImage("cards/bluecard.png"));
    EXPECT_TRUE(fx.visibleImages("passwd").empty());
}

using CardView = CardPageTest;

TEST_F(CardView, TheTurnedCardCoversTheScreenAndItsNumberIsASymbol) {
    // The view is fed through jvar alone; no card is saved for this test.
    jvar.memory_card_pic = "seven.png";
    jvar.memory_card_number = "8850999000012";
    jvar.memory_card_card_name = "Seven";
    jvar.memory_card_name = "Somchai";
    go("memory_card_detail");
    auto* picture = named("cardPicture");
    ASSERT_NE(picture, nullptr);
    const auto box = picture->contentBounds();
    EXPECT_NEAR(box.left(), 0, 0.5);
    EXPECT_NEAR(box.top(), 0, 0.5);
    EXPECT_NEAR(box.width, 320, 0.5);
    EXPECT_NEAR(box.height, 580, 0.5);
    // Read upwards: the card name's line runs from near the foot towards the top.
    auto* line = named("cardNameLine");
    ASSERT_NE(line, nullptr);
    // Text turned a quarter has bounds taller than wide, which tells it from an upright line.
    EXPECT_GT(line->contentBounds().height, line->contentBounds().width);
    EXPECT_GT(line->contentBounds().bottom(), 540);

    auto* bars = dynamic_cast<eng::Text*>(named("cardNumberBars"));
    ASSERT_NE(bars, nullptr);
    // The asterisks are Code 39's start and stop characters, added around the number and not part
    // of it.
    EXPECT_EQ(bars->text(), "*8850999000012*");
    EXPECT_EQ(named("cardNumberText"), nullptr);  // the bars carry it all
}

TEST_F(CardView, ANumberTheBarsCannotCarryIsShownAsTextInstead) {
    // An asterisk inside a number would read as the stop character, and Thai or emoji have no Code
    // 39 symbol. Length counts in symbols: 25 digits need 27 with both asterisks and still get
    // bars, while "gold member card 0042" has 14 small letters at two symbols each plus 7 others,
    // 37 in all, and becomes text.
    const struct {
        std::string number;
        bool plain;
    } cases[] = {
        {"AB-12 สาขา", true},
        {"12*34", true},
        {"🎉 99", true},
        {"1234567890123456789012345", false},                 // long, but its bars still read
        {"ABCDEFGHIJ-0123456789-KLMNOPQRST-99887766", true},  // bars too thin to read
        {"gold member card 0042", true},                      // every small letter takes two symbols
    };
    for (const auto& c : cases) {
        jvar.memory_card_number = c.number;
        go("memory_card_detail");
        // Bars that carry only part of a number would let a scanner take a wrong one.
        EXPECT_EQ(named("cardNumberBars") == nullptr, c.plain) << c.number;
        auto* plain = dynamic_cast<eng::Text*>(named("cardNumberText"));
        ASSERT_EQ(plain != nullptr, c.plain) << c.number;
        // Cases drawn as bars end here, since the checks below need the text node.
        if (!plain) continue;
        EXPECT_EQ(plain->text(), c.number);
        EXPECT_GE(plain->fontSize(), 16);
        EXPECT_EQ(plain->boxHeight(), 0) << "a number is never cut short";
        // The whole number on the band, apart from the names' lines (which run on beside it
        // where their bodies clear it).
        const eng::Rect text = plain->contentBounds(), band = named("cardBand")->contentBounds();
        // Half a unit of slack on every side absorbs rounding in the turned bounds.
        EXPECT_GE(text.left(), band.left() - 0.5) << c.number;
        EXPECT_LE(text.right(), band.right() + 0.5) << c.number;
        EXPECT_GE(text.top(), band.top() - 0.5) << c.number;
        EXPECT_LE(text.bottom(), band.bottom() + 0.5) << c.number;
        const auto faults = layoutFaults(fx.stage, *arranger->currentPageGroup());
        EXPECT_TRUE(faults.empty()) << c.number << ": " << (faults.empty() ? "" : faults.front());
    }
}

TEST_F(CardView, BackGoesOnlyToTheThreeReturnTargets) {
    // "A_Stamp" stands for a page outside the accepted targets: stepping back must then leave the
    // card view open instead of following it.
    for (const std::string target : {"memory_card", "memory_card_add", "memory_card_edit_edit", "A_Stamp"}) {
        jvar.arr_go_option = target;
        go("memory_card_detail");
        backFromCardView();
        EXPECT_EQ(page(), target == "A_Stamp" ? "memory_card_detail" : target) << target;
    }
}

}  // namespace
}  // namespace velora::testing
