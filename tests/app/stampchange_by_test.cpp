// The stamp use page: dispatch by deduction type, the two fixed-deduction flows, the three
// purchase-amount flows, the scan and submit steps and the keyboard lift.
#include <gtest/gtest.h>

#include "engine/widget.h"
#include "lib/lib_language.h"
#include "page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

// Makes a GetStampSum reply from pairs of type and balance, in the given order. For example {{10,
// 35}} gives one record with id 10, StampID "10" and Remain 35; ids appear both as number and as
// string, balances as numbers.
json balances(std::initializer_list<std::pair<int, int>> typeAndRemain) {
    json list = json::array();
    for (auto [type, remain] : typeAndRemain)
        list.push_back({{"id", type},
                        {"StampID", std::to_string(type)},
                        {"StampName", "แสตมป์ " + std::to_string(type)},
                        {"Remain", remain}});
    return list;
}

// Plays the part of the promotion list: it fills the jvar promotion fields the page reads and then
// opens the page. The tests answer the balance request themselves where the flow sends one.
class StampUse : public PageTest {
protected:
    // All fields are set before go, because the page picks its flow from them when it opens. The
    // arguments overwrite the fields on each call, and promotion_discount always goes back to
    // "100"; a test that needs another discount sets it after open and calls go again.
    void open(const std::string& type, const std::string& exchange = "0", const std::string& stampId = "12",
              const std::string& disstamp = "20") {
        jvar.promotion_id = "102";
        jvar.promotion_name = "โปรโมชั่นทดสอบ";
        jvar.promotion_detail = "รายละเอียดโปรโมชั่น";
        jvar.promotion_StampID = stampId;
        jvar.promotion_disstamp = disstamp;
        jvar.promotion_discount = "100";
        jvar.promotion_DiscountStampType = type;
        jvar.promotion_Exchange = exchange;
        // These three are filled only when unset, so a test can choose them before calling open. A
        // value set once, even an empty string, then holds for later calls in the same test.
        if (!jvar.promotion_Cash) jvar.promotion_Cash = ".00";
        if (!jvar.promotion_CashFix) jvar.promotion_CashFix = "0";
        if (!jvar.promotion_DiscountByShopEvery) jvar.promotion_DiscountByShopEvery = "0";
        go("stampchange_by");
    }
    // A missing node or one that is not a Text gives "(none)", so a comparison fails with a
    // readable value where a null pointer would crash the test.
    std::string textOf(const std::string& name) const {
        auto* node = named(name);
        return node && node->kind() == eng::NodeKind::Text ? static_cast<eng::Text*>(node)->text() : "(none)";
    }
    bool scanShown() const { return fx.showsText("Scan QR-CODE"); }
    // Touches the button, answers the open scanner and lets 1 ms pass so that the page can act on
    // the result. A failed ASSERT here leaves only this helper; the calling test goes on.
    void scan(const std::string& text) {
        ASSERT_TRUE(fx.tap("Scan QR-CODE"));
        ASSERT_TRUE(scanner.isOpen());
        ASSERT_TRUE(scanner.answer(text));
        fx.advance(1);
    }
};

TEST_F(StampUse, DispatchByDeductionType) {
    struct Case {
        const char* type;
        const char* exchange;
        const char* marker;  // a text only that flow shows
        bool asksBalance;
    };
    // The fixed deduction splits on the exchange value: "1" confirms in the app, "0" goes through
    // the counter. An empty type is a valid one, the percent discount. That flow and the full-step
    // flow open without asking for a balance.
    const Case cases[] = {
        {"หักแสตมป์คงที่", "1", "จำนวนที่ใช้แลกโปรโมชั่น : 20 ดวง", true},
        {"หักแสตมป์คงที่", "0", "เพิ่มเงิน", true},
        {"", "0", "ส่วนลด", false},
        {"แปรผันตามจำนวนเท่าของยอดซื้อ", "0", "แสตมป์ของคุณ", true},
        {"หักทุกยอดซื้อครบ", "0", "เงินสด", false},
    };
    // Set before open, which would otherwise fill in "0"; without a usable step the full-step flow
    // shows placeholders and no scan button.
    jvar.promotion_DiscountByShopEvery = "100";
    for (const auto& c : cases) {
        // The count runs over the whole test, so each case compares with the number sent before
        // it.
        const std::size_t before = fx.sent("GetStampSum");
        open(c.type, c.exchange);
        EXPECT_TRUE(fx.showsText("โปรโมชั่นทดสอบ")) << c.type;  // the header strip
        EXPECT_TRUE(fx.showsText(c.marker)) << c.type << "/" << c.exchange;
        EXPECT_EQ(fx.sent("GetStampSum") - before, c.asksBalance ? 1u : 0u) << c.type;
    }
    // The second type is a known one with a trailing space: types are compared exactly, without
    // trimming.
    for (const char* unknown : {"แลกของรางวัล", "หักแสตมป์คงที่ "}) {
        open(unknown);
        EXPECT_TRUE(fx.showsText("เกิดปัญหาด้านเวลา กรุณาลองใหม่ในภายหลัง"));
        EXPECT_FALSE(fx.showsText("โปรโมชั่นทดสอบ"));
        EXPECT_FALSE(scanShown());
        ASSERT_TRUE(fx.tap("ย้อนกลับ"));
        EXPECT_EQ(page(), "stampchange");
    }
    // An unset type is an error, unlike the empty one above. go is called directly because open
    // would set a type again.
    jvar.promotion_DiscountStampType.reset();
    go("stampchange_by");
    EXPECT_TRUE(fx.showsText("เกิดปัญหาด้านเวลา กรุณาลองใหม่ในภายหลัง"));
}

TEST_F(StampUse, InAppRemainderRowsDecideTheConfirmationControls) {
    struct Case {
        json reply;
        const char* balance;
        const char* remainder;
        bool controls;
    };
    // The cost is 10 stamps of type 10. 35 leaves 25, and exactly 10 leaves 0 and is still enough.
    // 9 gives the not-enough text, but having no stamps of the type gives a plain "0" for both
    // figures, also without controls.
    const Case cases[] = {
        {balances({{10, 35}}), "35", "25", true},
        {balances({{10, 10}}), "10", "0", true},    // equal to the cost
        {balances({{10, 9}}), "9", "ไม่พอ", false},  // one below
        {balances({{12, 99}}), "0", "0", false},    // none of the type
        {{{"status", "fail"}}, "0", "0", false},    // no stamps at all
    };
    for (const auto& c : cases) {
        open("หักแสตมป์คงที่", "1", "10", "10");
        ASSERT_TRUE(fx.reply("GetStampSum", c.reply));
        EXPECT_EQ(textOf("balance"), c.balance) << c.reply;
        EXPECT_EQ(textOf("cost"), "10");
        EXPECT_EQ(textOf("remainder"), c.remainder) << c.reply;
        // The confirmation field stands for the whole set of controls: it exists only when the
        // balance covers the cost.
        EXPECT_EQ(fx.field("กรอกหมายเลขยืนยัน") != nullptr, c.controls) << c.reply;
    }
}

// A 15-digit balance and what is left of it show every digit, in the fixed-deduction
// panel and in the stamps-by-amount flow before and after the scan.
TEST_F(StampUse, FifteenDigitBalanceAndRemainderShowExactly) {
    // The number is too large for a 32-bit int, and default stream formatting of a double would
    // shorten it to 1.23457e+14. 123456789012345 - 15 is 123456789012330.
    const json reply = json::array({{{"id", 12}, {"StampID", "12"}, {"Remain", 123456789012345}}});
    open("หักแสตมป์คงที่", "1", "12", "15");
    ASSERT_TRUE(fx.reply("GetStampSum", reply));
    EXPECT_EQ(textOf("balance"), "123456789012345");
    EXPECT_EQ(textOf("remainder"), "123456789012330");

    open("แปรผันตามจำนวนเท่าของยอดซื้อ", "0", "12", "15");
    ASSERT_TRUE(fx.reply("GetStampSum", reply));
    EXPECT_TRUE(fx.showsText("123456789012345"));
    // This code carries no amount, so the remainder still rests on the promotion's cost of 15.
    scan("ST000001");
    EXPECT_TRUE(fx.showsText("คุณมีแสตมป์ : 123456789012345"));
    EXPECT_TRUE(fx.showsText("คงเหลือ : 123456789012330"));
}

TEST_F(StampUse, InAppConfirmationNumberSevenPassesAndZeroZeroZeroSevenDoesNot) {
    open("หักแสตมป์คงที่", "1", "10", "10.5");
    ASSERT_TRUE(fx.reply("GetStampSum", balances({{10, 40}})));
    EXPECT_EQ(textOf("confirmationNumber"), "7");

    // "0007" has the same numeric value as 7, so the refusal shows that the entry is compared as
    // text. It is refused on the page, and no request goes out.
    type("กรอกหมายเลขยืนยัน", "0007");
    ASSERT_TRUE(fx.tap("แลกซื้อ"));
    EXPECT_EQ(alertTitle(), "หมายเลขยืนยันไม่ถูกต้อง");
    EXPECT_EQ(alertMessage(), "กรุณากรอกเลขยืนยันให้ถูกต้อง ");
    EXPECT_EQ(fx.sent("UsesStamp"), 0u);
    fx.pressAlert(dict("ok"));

    // setText replaces the whole entry, where typing would add the 7 to the "0007" already there.
    fx.field("กรอกหมายเลขยืนยัน")->setText("7");
    ASSERT_TRUE(fx.tap("แลกซื้อ"));
    ASSERT_EQ(fx.sent("UsesStamp"), 1u);
    EXPECT_EQ(sentField("UsesStamp", "memberid"), "6100001");
    // The request's stamp field carries the stamp type, while the number of stamps to take travels
    // in discount.
    EXPECT_EQ(sentField("UsesStamp", "stamp"), "10");
    EXPECT_EQ(sentField("UsesStamp", "promusesid"), "102");
    EXPECT_EQ(sentField("UsesStamp", "discount"), "10");  // whole part of 10.5
    EXPECT_EQ(sentField("UsesStamp", "price"), "0");
    // The text "user", the member id 6100001 and the confirmation number 7, joined without
    // separators. The flows with a scanner send the scanned text in this field.
    EXPECT_EQ(sentField("UsesStamp", "personid"), "user61000017");

    ASSERT_TRUE(fx.reply("UsesStamp", {{"status", "success"}}));
    EXPECT_EQ(alertTitle(), "สำเร็จ");
    EXPECT_EQ(alertMessage(), "ท่านทำรายการ");
    EXPECT_EQ(page(), "stampchange");
}

TEST_F(StampUse, InAppRefusalShowsTheWrongPersonAlert) {
    open("หักแสตมป์คงที่", "1", "10", "10");
    ASSERT_TRUE(fx.reply("GetStampSum", balances({{10, 40}})));
    type("กรอกหมายเลขยืนยัน", "7");
    ASSERT_TRUE(fx.tap("แลกซื้อ"));
    // The button can still be touched, so the tap itself succeeds; what must not happen is a
    // second request that could take the stamps twice.
    ASSERT_TRUE(fx.tap("แลกซื้อ"));  // a second press while the first is on its way
    EXPECT_EQ(fx.sent("UsesStamp"), 1u);
    ASSERT_TRUE(fx.reply("UsesStamp", {{"status", "fail"}}));
    EXPECT_EQ(alertTitle(), dict("wrong_personID"));
    EXPECT_EQ(page(), "stampchange_by");
}

TEST_F(StampUse, CounterFlowReadsStampTypeTwelveWhateverThePromotionsType) {
    jvar.promotion_Cash = ".00";
    open("หักแสตมป์คงที่", "0", "10", "20");
    // Type 10 could easily pay the 20, but the 15 stamps of type 12 decide, so there is no scan
    // button. The second round turns it round: type 10 has 1, type 12 has 25, and 25 - 20 leaves
    // 5.
    ASSERT_TRUE(fx.reply("GetStampSum", balances({{10, 500}, {12, 15}})));
    EXPECT_EQ(textOf("balance"), "15");
    EXPECT_EQ(textOf("remainder"), "ไม่พอ");
    EXPECT_EQ(textOf("cash"), "0");
    EXPECT_FALSE(scanShown());

    open("หักแสตมป์คงที่", "0", "10", "20");
    ASSERT_TRUE(fx.reply("GetStampSum", balances({{10, 1}, {12, 25}})));
    EXPECT_EQ(textOf("balance"), "25");
    EXPECT_EQ(textOf("remainder"), "5");
    EXPECT_TRUE(scanShown());
}

TEST_F(StampUse, HelpNoteFadesInOnTouchStaysAndATouchOnItFadesItOut) {
    struct Case {
        const char* type;
        const char* exchange;
        const char* note;
        const char* coveredFigure;  // a promotion figure the note lies over
    };
    const Case cases[] = {
        {"หักแสตมป์คงที่", "1", "หากกดแลกซื้อ แสตมป์จะโดนหักทันที กรุณาทำรายการนี้กับพนักงาน ", "แลกรับส่วนลด : 100บาท"},
        {"หักแสตมป์คงที่", "0", "โปรดสำรวจจำนวนแสตมป์ของท่านว่าเพียงพอหรือไม่ ", "แลกรับส่วนลด : 100บาท"},
        {"แปรผันตามจำนวนเท่าของยอดซื้อ", "0", "หากแสตมป์ไม่พอ จะไม่มีปุ่มทำรายการแสกน", "แลกเงินสด : 0 บาท"},
    };
    // Set before open, which would otherwise fill in "0"; the third case looks for this cash line
    // under its note.
    jvar.promotion_CashFix = "1";  // the stamps-by-amount flow's cash line
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        open(c.type, c.exchange, "12", "20");
        ASSERT_TRUE(fx.reply("GetStampSum", balances({{12, 150}})));
        EXPECT_FALSE(fx.showsText(c.note));
        ASSERT_TRUE(touchDownOn("help"));
        // Halfway through the fade only a wide range is checked, so the test does not depend on
        // the exact curve. By 550 ms after the touch the note must be fully opaque.
        fx.advance(250);
        ASSERT_NE(named("helpNote"), nullptr);
        EXPECT_GT(named("helpNote")->alpha(), 0.2);
        EXPECT_LT(named("helpNote")->alpha(), 0.8);
        fx.advance(300);
        EXPECT_DOUBLE_EQ(named("helpNote")->alpha(), 1);
        // One second is well beyond the fade time, so a second touch that closed the note would be
        // noticed here.
        ASSERT_TRUE(touchDownOn("help"));  // the icon again: the note stays
        fx.advance(1000);
        EXPECT_TRUE(fx.showsText(c.note));

        // The note covers a figure; touched, it fades out and the figure is seen again.
        const eng::Rect note = named("helpNote")->contentBounds();
        eng::Node* figure = nullptr;
        // The walk also reports texts that lie under the note, so the figure can be found while it
        // is covered. Its bounds then prove that the note really overlaps it.
        fx.stage.forEachVisible([&](const eng::VisibleNode& v) {
            if (v.node->kind() == eng::NodeKind::Text &&
                static_cast<const eng::Text*>(v.node)->text() == c.coveredFigure)
                figure = const_cast<eng::Node*>(v.node);
        });
        ASSERT_NE(figure, nullptr);
        EXPECT_TRUE(note.intersects(figure->contentBounds()));
        // The point is 4 below the note's top edge, at its centre. The touch must close the note
        // and nothing else, which the page check below confirms.
        fx.tapAt(note.centerX(), note.y + 4);
        fx.advance(250);
        EXPECT_LT(named("helpNote")->alpha(), 0.8);
        fx.advance(300);
        // When faded out, the note is removed and not just left transparent, so it cannot catch
        // touches meant for the controls below it.
        EXPECT_EQ(named("helpNote"), nullptr);
        EXPECT_FALSE(fx.showsText(c.note));
        EXPECT_EQ(page(), "stampchange_by");
        ASSERT_TRUE(touchDownOn("help"));  // and the icon brings it back
        fx.advance(600);
        EXPECT_TRUE(fx.showsText(c.note));
    }
}

TEST_F(StampUse, CounterFlowScanAmountAndSubmitAgainAfterARefusal) {
    jvar.promotion_Cash = "50.00";
    open("หักแสตมป์คงที่", "0", "12", "20");
    ASSERT_TRUE(fx.reply("GetStampSum", balances({{12, 150}})));
    EXPECT_EQ(textOf("cash"), "50");

    // A cancelled scanner: the alert, and the button stays.
    ASSERT_TRUE(fx.tap("Scan QR-CODE"));
    // Cancelling reports through an alert and the console and leaves the page as it was, so the
    // same button can be used for the real scan.
    ASSERT_TRUE(scanner.cancel());
    fx.advance(1);
    EXPECT_EQ(alertTitle(), "ยกเลิก : ");
    EXPECT_EQ(alertMessage(), "ยกเลิกโดยผู้ใช้");
    EXPECT_TRUE(fx.console.contains("Error Scanner occured:"));
    fx.pressAlert("OK");
    EXPECT_TRUE(scanShown());

    scan("ST000001");
    EXPECT_FALSE(scanShown());
    EXPECT_TRUE(fx.showsText("กรุณาใส่ยอดซื้อสินค้า"));
    EXPECT_FALSE(fx.showsText("เพิ่มเงิน"));  // the details group is hidden
    type("ยอดซื้อสินค้า", "300");
    endEditing();  // the corner button sits under the keyboard
    ASSERT_TRUE(fx.tap("แลกซื้อ"));
    // In this flow discount is the promotion's fixed cost of 20 stamps, price is the amount as
    // typed and personid is the scanned text.
    EXPECT_EQ(sentField("UsesStamp", "discount"), "20");
    EXPECT_EQ(sentField("UsesStamp", "price"), "300");
    EXPECT_EQ(sentField("UsesStamp", "personid"), "ST000001");
    ASSERT_TRUE(fx.reply("UsesStamp", {{"status", "fail"}}));
    EXPECT_EQ(alertTitle(), dict("wrong_personID"));
    EXPECT_EQ(alertMessage(), dict("wrong_personID_detail"));
    fx.pressAlert(dict("ok"));
    // A refusal keeps the typed amount and the scanned code, so the member can press again without
    // another scan. The second request also shows that the reply lifted the block on repeated
    // presses.
    EXPECT_EQ(fx.field("ยอดซื้อสินค้า")->text(), "300");

    ASSERT_TRUE(fx.tap("แลกซื้อ"));
    EXPECT_EQ(fx.sent("UsesStamp"), 2u);
    ASSERT_TRUE(fx.reply("UsesStamp", {{"status", "success"}}));
    // Only success stores the amount and the scanned code in jvar, and the page then moves on to
    // the barcode page.
    EXPECT_EQ(jvar.get_price, "300");
    EXPECT_EQ(jvar.qrperson, "ST000001");
    EXPECT_EQ(page(), "stampchange_confirm_barcode");
}

TEST_F(StampUse, CounterFlowSendsAnEmptyAmountAsTyped) {
    open("หักแสตมป์คงที่", "0", "12", "20");
    ASSERT_TRUE(fx.reply("GetStampSum", balances({{12, 150}})));
    scan("ST000001");
    ASSERT_TRUE(fx.tap("แลกซื้อ"));
    // The untouched field is sent as an empty string: it is neither refused nor turned into "0".
    EXPECT_EQ(sentField("UsesStamp", "price"), "");
}

TEST_F(StampUse, PercentDiscountIsComputedLiveAndSentAsShown) {
    open("", "0", "12", "2");
    // open has just put the discount back to "100", so it is changed afterwards and the page
    // opened a second time.
    jvar.promotion_discount = "5";
    go("stampchange_by");
    EXPECT_EQ(textOf("discount"), " - ");
    EXPECT_EQ(textOf("stampsLine"), " - ");
    scan("EMP12345");
    EXPECT_TRUE(fx.showsText("รหัสพนักงาน : EMP12345"));
    type("ยอดซื้อสินค้า", "255");
    // 5 percent of 255 is 12.75. The stamps are 2 percent, 5.1, of which the whole part 5 is
    // shown.
    EXPECT_EQ(textOf("discount"), "12.75");
    EXPECT_EQ(textOf("stampsLine"), "5 ดวง");

    // Emptied at once (select all, delete): the discount reads " 0 ", the stamps line
    // keeps its value.
    eng::TextField* amount = fx.field("ยอดซื้อสินค้า");
    amount->setText("");
    // The listener is called by hand with an Editing event from "255" to nothing, which reproduces
    // clearing the field in one step and not digit by digit.
    amount->listener()({eng::EditPhase::Editing, amount, "", "255", ""});
    EXPECT_EQ(textOf("discount"), " 0 ");
    EXPECT_EQ(textOf("stampsLine"), "5 ดวง");
    fx.native.typeText("255");
    endEditing();
    ASSERT_TRUE(fx.tap("แลกซื้อ"));
    // Here discount carries the money discount from the screen, not a number of stamps as in the
    // fixed-deduction flows.
    EXPECT_EQ(sentField("UsesStamp", "discount"), "12.75");
    EXPECT_EQ(sentField("UsesStamp", "price"), "255");
    EXPECT_EQ(sentField("UsesStamp", "personid"), "EMP12345");
}

TEST_F(StampUse, FullStepGivesTwoStepsForTwoHundredFifty) {
    // The step and the cash must be set before open, which keeps values already there; the
    // discount is set after it, because open overwrites that one.
    jvar.promotion_DiscountByShopEvery = "100";
    jvar.promotion_Cash = "10.00";
    open("หักทุกยอดซื้อครบ", "0", "12", "2");
    jvar.promotion_discount = "20";
    go("stampchange_by");
    EXPECT_EQ(textOf("discount"), " 0 ");
    EXPECT_EQ(textOf("cash"), "0");
    EXPECT_EQ(textOf("stampsLine"), "0 ดวง");
    scan("ST000002");
    type("ยอดซื้อสินค้า", "250");
    // 250 holds two whole steps of 100, so the discount is 2 x 20 = 40 and the cash 2 x 10 = 20;
    // the remaining 50 adds nothing to either.
    EXPECT_EQ(textOf("discount"), "40");
    EXPECT_EQ(textOf("cash"), "20");
    // The stamps do not follow the whole steps, which would give 2 x 2 = 4: 250 x 2 / 100 is 5.
    EXPECT_EQ(textOf("stampsLine"), "5 ดวง");
    endEditing();
    ASSERT_TRUE(fx.tap("แลกซื้อ"));
    EXPECT_EQ(sentField("UsesStamp", "discount"), "40");
}

TEST_F(StampUse, FullStepWithoutAStepShowsPlaceholdersAndOffersNoUse) {
    // Zero, an empty string and a text without a number all leave nothing to divide the amount by,
    // so the figures stay placeholders and a note takes the place of the scan button.
    for (const char* every : {"0", "", "ทุกร้อย"}) {
        jvar.promotion_DiscountByShopEvery = every;
        open("หักทุกยอดซื้อครบ");
        EXPECT_EQ(textOf("discount"), " - ") << every;
        EXPECT_EQ(textOf("cash"), " - ");
        EXPECT_NE(named("noStepNote"), nullptr);
        EXPECT_FALSE(scanShown());
    }
    // The step is now unset, not just empty. go is used because open would fill in "0".
    jvar.promotion_DiscountByShopEvery.reset();
    go("stampchange_by");
    EXPECT_FALSE(scanShown());
}

TEST_F(StampUse, StampsByAmountStaffQrForms) {
    struct Case {
        const char* qr;
        bool valid;
        bool fieldShown;
    };
    // The text is split at "/". One piece of 8 characters or three pieces are accepted, two are
    // not. With three, the middle piece is the amount; if it is empty the member types it,
    // otherwise no field is offered.
    const Case cases[] = {
        {"ST00001", false, false},                                            // 7 characters
        {"ST000001/120", false, false},                                       // two pieces
        {"ST000001", true, true},           {"ST000001//DOC-7", true, true},  // empty amount piece
        {"ST000001/30/DOC-7", true, false},  // the amount comes with the code
    };
    for (const auto& c : cases) {
        open("แปรผันตามจำนวนเท่าของยอดซื้อ", "0", "12", "10");
        ASSERT_TRUE(fx.reply("GetStampSum", balances({{12, 100}})));
        scan(c.qr);
        EXPECT_EQ(fx.showsText("ไม่มีรหัสโปรโมชั่นนี้ ในรายการ"), !c.valid) << c.qr;
        EXPECT_EQ(fx.field("ระบุยอดซื้อ") != nullptr, c.fieldShown) << c.qr;
        EXPECT_FALSE(fx.showsText("แสตมป์ของคุณ")) << c.qr;  // the first group is gone
    }
    // The page still shows the last case of the loop, so these checks depend on its place in the
    // table: 100 stamps less the 30 from the code leave 70.
    EXPECT_TRUE(fx.showsText("หมายเลขกำกับเอกสาร : DOC-7"));
    EXPECT_TRUE(fx.showsText("จำนวนใช้งาน : 30"));
    EXPECT_TRUE(fx.showsText("คงเหลือ : 70"));
    ASSERT_TRUE(fx.tap("แลกซื้อ"));
    EXPECT_EQ(sentField("UsesStamp", "discount"), "30");
    // With CashFix "0" the amount is the number of stamps as it stands, so discount and price are
    // both 30.
    EXPECT_EQ(sentField("UsesStamp", "price"), "30");
    EXPECT_EQ(sentField("UsesStamp", "personid"), "ST000001/30/DOC-7");
    ASSERT_TRUE(fx.reply("UsesStamp", {{"status", "success"}}));
    EXPECT_EQ(jvar.qrperson, "ST000001/30/DOC-7");
    EXPECT_EQ(jvar.get_price, "30");
}

TEST_F(StampUse, StampsByAmountRefusesRemainderZeroOrBelow) {
    // Balance equal to the cost: no scan button at all.
    open("แปรผันตามจำนวนเท่าของยอดซื้อ", "0", "12", "100");
    // 100 - 100 leaves 0, which this flow refuses, while the in-app flow accepts a remainder of 0.
    ASSERT_TRUE(fx.reply("GetStampSum", balances({{12, 100}})));
    EXPECT_EQ(textOf("balance"), "100");
    EXPECT_FALSE(scanShown());

    open("แปรผันตามจำนวนเท่าของยอดซื้อ", "0", "12", "10");
    ASSERT_TRUE(fx.reply("GetStampSum", balances({{12, 100}})));
    // The amount in the code replaces the promotion's cost of 10, so 100 - 120 gives -20. The
    // figure is shown, and the refusal comes only when the button is pressed.
    scan("ST000001/120/D1");
    EXPECT_TRUE(fx.showsText("คงเหลือ : -20"));
    ASSERT_TRUE(fx.tap("แลกซื้อ"));
    EXPECT_EQ(alertTitle(), "ขอมูลไม่ถูกต้อง : ");
    EXPECT_EQ(alertMessage(), "ตรวจสอบจำนวนแสตมป์");
    EXPECT_EQ(fx.sent("UsesStamp"), 0u);
    fx.pressAlert("OK");

    // A negative amount in the staff QR text would give stamps back: no remainder, refused.
    open("แปรผันตามจำนวนเท่าของยอดซื้อ", "0", "12", "10");
    ASSERT_TRUE(fx.reply("GetStampSum", balances({{12, 130}})));
    // Plain subtraction would give 130 - (-5) = 135, more than the member has. The placeholder
    // appears instead, and pressing the button sends nothing.
    scan("ST000001/-5/D");
    EXPECT_TRUE(fx.showsText("คงเหลือ :  - "));
    EXPECT_FALSE(fx.showsText("คงเหลือ : 135"));
    ASSERT_TRUE(fx.tap("แลกซื้อ"));
    EXPECT_EQ(alertTitle(), "ขอมูลไม่ถูกต้อง : ");
    EXPECT_EQ(fx.sent("UsesStamp"), 0u);
    fx.pressAlert("OK");

    // Typed amounts: CashFix 1 multiplies by Cash; using up everything is refused too.
    jvar.promotion_CashFix = "1";
    jvar.promotion_Cash = "2.00";
    open("แปรผันตามจำนวนเท่าของยอดซื้อ", "0", "12", "10");
    ASSERT_TRUE(fx.reply("GetStampSum", balances({{12, 100}})));
    EXPECT_TRUE(fx.showsText("แลกเงินสด : 0 บาท"));
    scan("ST000001");
    // Until an amount is typed, the remainder is worked out from the promotion's own cost: 100 -
    // 10 is 90.
    EXPECT_TRUE(fx.showsText("คงเหลือ : 90"));
    type("ระบุยอดซื้อ", "30");
    // 30 x 2.00 is 60 stamps, which leaves 40 of the 100. Every further key stroke recalculates
    // both figures.
    EXPECT_TRUE(fx.showsText("จำนวนใช้งาน : 60"));
    EXPECT_TRUE(fx.showsText("คงเหลือ : 40"));
    fx.native.typeText("0");  // 300 baht: 600 stamps
    EXPECT_TRUE(fx.showsText("คงเหลือ : -500"));
    fx.native.deleteBackward();  // back to 30
    EXPECT_TRUE(fx.showsText("คงเหลือ : 40"));
    endEditing();
    ASSERT_TRUE(fx.tap("แลกซื้อ"));
    // Here discount carries the 60 stamps and price the typed 30, so the two differ once Cash
    // multiplies the amount.
    EXPECT_EQ(sentField("UsesStamp", "discount"), "60");
    EXPECT_EQ(sentField("UsesStamp", "price"), "30");
}

TEST_F(StampUse, KeyboardLiftOfOneHundredSixty) {
    open("หักแสตมป์คงที่", "1", "12", "20");
    ASSERT_TRUE(fx.reply("GetStampSum", balances({{12, 150}})));
    ASSERT_TRUE(fx.typeInto("กรอกหมายเลขยืนยัน", "1"));
    fx.advance(99);
    EXPECT_DOUBLE_EQ(pageY(), 0);  // the lift waits 100 ms
    // 300 ms after the field was touched the page rests at its full lift, so the movement after
    // the delay takes at most 200 ms.
    fx.advance(201);
    EXPECT_DOUBLE_EQ(pageY(), -160);
    // A touch on the background lowers it and takes the keyboard away.
    fx.tapAt(20, 300);
    fx.advance(300);
    EXPECT_DOUBLE_EQ(pageY(), 0);
    // Lowering the page and giving up the focus belong together: a page back at 0 with the
    // keyboard still up would leave its lower part covered.
    EXPECT_EQ(fx.native.keyboardFocus(), nullptr);
}

}  // namespace
}  // namespace velora::testing
