// Merchant collection as a shop sees it: the merchant menu and its scanner, the customer
// code read as a member id or a stamp-deduction QR text, the amount entry, the receipt,
// and what StampTransfer is sent with and what its answers do.
#include <gtest/gtest.h>

#include "class/pages/merchant_rules.h"
#include "class/pages/stamp_rules.h"
#include "engine/widget.h"
#include "lib/lib_language.h"
#include "page_rig.h"

namespace velora::testing {
namespace {

using merchant::CustomerCode;
using nlohmann::json;

// Signed in for the whole Merchant fixture. The QR texts scanned in the page tests name 6100009 as
// receiver instead, so a page that mixes up the two shops gives a wrong value somewhere.
constexpr const char* kShop = "6100003";  // the logged-in service-point member

// Remain comes once as a number and once as a text; both must show as plain digits, 150 and 40.
const json kBalances = json::array({
    {{"StampID", "12"}, {"StampName", "แสตมป์เวโลรา"}, {"Remain", 150}},
    {{"StampID", "10"}, {"StampName", "แสตมป์แดง"}, {"Remain", "40"}},
});

// The piece count is the number of slashes plus one, so "////" has 5 pieces. One piece can be a
// member id and five can be a deduction code; every other count in the table is no code, whatever
// the pieces hold.
TEST(CustomerCode, SplitsAtEverySlashCountsEmptyPiecesAndItsIdsFollowTheMemberIdRule) {
    using Kind = CustomerCode::Kind;
    struct Case {
        const char* text;
        Kind kind;
        std::size_t pieces;
        const char* customer;
        const char* stamp;
        const char* receiver;
        const char* amount;
    };
    // The order inside a deduction code is stamp, receiving shop, customer, amount, mark.
    // "12/6100009/6100001/5/C2MCreate" therefore gives stamp 12, receiver 6100009, customer
    // 6100001 and amount 5. The fifth piece must be there, but its wording is not compared:
    // "anything" passes too.
    const Case cases[] = {
        {"6100002", Kind::MemberId, 1, "6100002", "", "", ""},
        {"", Kind::NotACode, 1, "", "", "", ""},  // an empty member id
        {"VIP-7 ก", Kind::MemberId, 1, "VIP-7 ก", "", "", ""},
        {"61\n02", Kind::NotACode, 1, "", "", "", ""},  // a control character
        {"6100002/", Kind::NotACode, 2, "", "", "", ""},
        {"ST000001/30/DOC77", Kind::NotACode, 3, "", "", "", ""},
        {"https://shop.example/p", Kind::NotACode, 4, "", "", "", ""},  // "https:", "", …
        {"12/6100009/6100001/5/C2MCreate", Kind::DeductionQr, 5, "6100001", "12", "6100009", "5"},
        {"12//6100001/5/C2MCreate", Kind::NotACode, 5, "", "", "", ""},  // no shop
        {"12/6100009//5/C2MCreate", Kind::NotACode, 5, "", "", "", ""},  // no customer
        {"12/SHOP-9/ลูกค้า1/5/C2MCreate", Kind::DeductionQr, 5, "ลูกค้า1", "12", "SHOP-9", "5"},
        {"12/6100009/6100001/5/anything", Kind::DeductionQr, 5, "6100001", "12", "6100009", "5"},
        {"////", Kind::NotACode, 5, "", "", "", ""},
        {"12/6100009/6100001/5/C2MCreate/x", Kind::NotACode, 6, "", "", "", ""},
        {"/////", Kind::NotACode, 6, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CustomerCode code = merchant::readCustomerCode(c.text);
        EXPECT_EQ(code.kind, c.kind);
        // The pieces are counted for rejected texts as well, so the count shows how the text was
        // split even when the kind is NotACode.
        EXPECT_EQ(code.pieces.size(), c.pieces);
        // The four getters give empty texts for NotACode although pieces may be filled. A caller
        // that skips the check of kind gets no half-read account.
        EXPECT_EQ(code.customerId(), c.customer);
        EXPECT_EQ(code.stampId(), c.stamp);
        EXPECT_EQ(code.receiverId(), c.receiver);
        EXPECT_EQ(code.amount(), c.amount);
    }
}

// The customer's app writes the code and the shop's app reads it: each piece must come
// back as what it was made from, or the stamps would go from or to the wrong account.
TEST(CustomerCode, ReadsBackTheStampDeductionQrTextTheCustomersAppMakes) {
    // The four values all differ, so two pieces swapped by either the writer or the reader would
    // fail a line below. The amount goes in as the number 7 and comes back as the text "7".
    const CustomerCode code =
        merchant::readCustomerCode(stamps::stampDeductionQrText("12", "6100003", "6100001", 7));
    // Stops here on a wrong kind, because the getters would then be empty and the lines below
    // would only repeat the same failure.
    ASSERT_EQ(code.kind, CustomerCode::Kind::DeductionQr);
    EXPECT_EQ(code.stampId(), "12");
    EXPECT_EQ(code.receiverId(), "6100003");
    EXPECT_EQ(code.customerId(), "6100001");
    EXPECT_EQ(code.amount(), "7");
    // The reader accepts any text as the fifth piece, so this line is what ties the last piece to
    // the mark the stamp rules define.
    EXPECT_EQ(code.pieces.back(), stamps::kDeductionMark);
}

// Fixture for the shop's pages with kShop signed in. The pages hand their data on through the
// jvar.market_get_* values, so a test can start in the middle of the flow by setting those values
// and opening the page with go().
class Merchant : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        myapp.MemberInfo.id = kShop;
    }
    // The customer code page for a scanned text.
    void scanned(const std::string& text) {
        // Set before the page opens, in the same value where a real scan leaves its text, so the
        // page cannot tell this from a scan.
        jvar.market_get_qr = text;
        go("market_transfer");
    }
    // Lifts the finger held since touchDownOn at the centre of the named node.
    void liftOn(const std::string& name) {
        auto box = named(name)->contentBounds();
        eng::TouchEvent e;
        // The id ties this release to the finger touchDownOn put down.
        e.id = 900;
        e.phase = eng::TouchPhase::Ended;
        // Start and end are the same point, so the finger has not travelled and the release counts
        // as a tap, not a drag.
        e.x = e.xStart = box.centerX();
        e.y = e.yStart = box.centerY();
        fx.stage.touch(e);
        fx.advance(1);
    }
    // Checks the refusal alert and closes it, so that the next step of a test does not find it
    // still open. A failed ASSERT here leaves this helper only; the calling test goes on.
    void expectRefusal() {
        EXPECT_EQ(alertTitle(), "จำนวนแสตมป์ไม่ถูกต้อง");
        EXPECT_EQ(alertMessage(), "ตรวจสอบแสตมป์ของท่าน หากพบปัญหา ติดต่อฝ่ายประชาสัมพันธ์");
        ASSERT_TRUE(fx.pressAlert(dict("ok")));
    }
    // Closes the alert as well as checking it. The tests look for the receipt page after this
    // call, not before.
    void expectSuccessAlert() {
        EXPECT_EQ(alertTitle(), "โอนแสตมป์สำเร็จ");
        EXPECT_EQ(alertMessage(), "ท่านโอนแสตมป์สำเร็จแล้ว");
        ASSERT_TRUE(fx.pressAlert(dict("ok")));
    }
    // A missing node, or one that is not a text, gives "(none)", so the comparison fails with a
    // readable value instead of following a null pointer.
    std::string shownValue(const std::string& label) {
        auto* text = dynamic_cast<eng::Text*>(named("value:" + label));
        return text ? text->text() : "(none)";
    }
};

// The two tiles react to different halves of a tap, so touch-down and release are sent apart here;
// a full tap would hide the difference.
TEST_F(Merchant, MenuTilesOpenTheShopOnTouchAndTheScannerOnRelease) {
    go("a_market");
    EXPECT_TRUE(fx.showsText("หักแสตมป์ลูกค้า"));
    EXPECT_TRUE(named("buttom_menu"));

    ASSERT_TRUE(touchDownOn("tile:collect"));
    EXPECT_FALSE(scanner.isOpen()) << "the scanner waits for the release";
    liftOn("tile:collect");
    ASSERT_TRUE(scanner.isOpen());
    // Cancelling is reported in an alert and must leave both the page and market_get_qr untouched,
    // or a later page could take an old or empty text for a scan.
    ASSERT_TRUE(scanner.cancel());
    EXPECT_EQ(alertTitle(), "ยกเลิก : ");
    EXPECT_EQ(alertMessage(), "ยกเลิกโดยผู้ใช้");
    ASSERT_TRUE(fx.pressAlert("OK"));
    EXPECT_EQ(page(), "a_market");
    EXPECT_FALSE(jvar.market_get_qr);

    ASSERT_TRUE(tapNamed("tile:collect"));
    ASSERT_TRUE(scanner.answer("6100002"));
    fx.advance(1);
    // The scanned text is stored as it is, without being judged; market_transfer decides what kind
    // of code it is.
    EXPECT_EQ(jvar.market_get_qr, "6100002");
    EXPECT_EQ(page(), "market_transfer");

    // The scan has moved on to market_transfer, so the menu is opened again before its other tile
    // is tried.
    go("a_market");
    ASSERT_TRUE(touchDownOn("tile:market"));
    EXPECT_EQ(page(), "market");  // on touch-down, before any release
}

TEST_F(Merchant, CustomerCodeOfAnyOtherNumberOfPiecesIsNoCodeAndSendsNothing) {
    // These split into 2, 3, 4 and 6 pieces, the counts around the two usable ones, 1 and 5.
    for (const char* text : {"6100002/x", "a/b/c", "https://shop.example/p", "1/2/3/4/5/6"}) {
        SCOPED_TRACE(text);
        scanned(text);
        EXPECT_TRUE(fx.showsText("ไม่มีรหัสโปรโมชั่นนี้ ในรายการ"));
        EXPECT_FALSE(fx.showsText("เลือกหักแสตมป์ลูกค้า"));
        // Without the confirmation field there is nothing the shop could press to start a
        // transfer.
        EXPECT_FALSE(fx.field("ใส่หมายเลขยืนยัน"));
    }
    // Counted over all four visits: a text that is no code must not even lead to a question about
    // balances.
    EXPECT_EQ(fx.sent("GetStampSum"), 0u);
    EXPECT_EQ(fx.sent("StampTransfer"), 0u);
    ASSERT_TRUE(fx.tap("เมนู"));
    EXPECT_EQ(page(), "a_market");
}

// The note that the customer has no stamps is a statement about the account, so it needs a fail or
// a reply that yields no record. An empty list or another status leaves the page without the note.
TEST_F(Merchant, OnlyFailOrNoRecordMeansTheCustomerHasNoStamps) {
    struct Case {
        const char* name;
        // Answers the pending request and returns whether there was one, so a page that never
        // asked fails at the ASSERT in the loop.
        std::function<bool(AppFixture&)> answer;
        bool note;
    };
    const Case cases[] = {
        {"fail",
         [](AppFixture& f) {
             return f.reply("GetStampSum", {{"status", "fail"}});
         },
         true},
        {"undecodable", [](AppFixture& f) { return f.replyText("GetStampSum", "<html>"); }, true},
        {"nested past the limit",
         [](AppFixture& f) {
             return f.replyText("GetStampSum", std::string(10'000, '[') + std::string(10'000, ']'));
         },
         true},
        {"another status",
         [](AppFixture& f) {
             return f.reply("GetStampSum", {{"status", "success"}});
         },
         false},
        {"empty list", [](AppFixture& f) { return f.reply("GetStampSum", json::array()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening the page anew in each round sends a fresh GetStampSum for the next answer to
        // meet.
        scanned("6100002");
        EXPECT_TRUE(fx.showsText("เลือกหักแสตมป์ลูกค้า"));
        EXPECT_EQ(sentField("GetStampSum", "memberid"), "6100002");
        ASSERT_TRUE(c.answer(fx));
        while (fx.alert()) fx.pressAlert(fx.alert()->buttons.front());
        // Read after the alerts are closed, since an undecodable reply may bring an alert of its
        // own over the page.
        EXPECT_EQ(fx.showsText("ลูกค้าไม่มีแสตมป์"), c.note);
        // Claims just that the note and the list never stand together. Where no note is due, the
        // list may be there or not.
        EXPECT_FALSE(named("stampList") && c.note);
    }
}

TEST_F(Merchant, BalancesListInReplyOrderAndARowOpensTheAmountEntry) {
    // Put in place before the page opens. Type 12 then has a cached picture and type 10 falls back
    // to noStamp.jpg, one image per row.
    fx.putPicture("12.png");
    scanned("6100002");
    ASSERT_TRUE(fx.reply("GetStampSum", kBalances));
    for (const char* text : {"แสตมป์เวโลรา", "150", "แสตมป์แดง", "40"}) EXPECT_TRUE(fx.showsText(text)) << text;
    EXPECT_EQ(fx.visibleImages("12.png").size(), 1u);
    EXPECT_EQ(fx.visibleImages("noStamp.jpg").size(), 1u) << "type 10 has no cached picture";

    ASSERT_TRUE(fx.tap("แสตมป์แดง"));
    // The tapped row's StampID is handed on, not its position: the second row gives "10".
    EXPECT_EQ(jvar.market_get_stamp_id, "10");
    EXPECT_EQ(page(), "market_transfer_get_data");
    EXPECT_TRUE(fx.showsText("บัญชีลูกค้า : 6100002"));
    // The confirmation number is 7 throughout these tests, which is why they can type it as a
    // fixed text.
    EXPECT_TRUE(fx.showsText("หมายเลขยืนยัน : 7"));
    EXPECT_FALSE(named("bottomBar"));
}

TEST_F(Merchant, HostileBalanceRecordsShowWithoutFiguresAndAHugeListScrolls) {
    // Each record breaks the expected shape in its own way: an id that is an object or a path, a
    // name that is a number or null, an amount too large or negative, and an entry that is no
    // record.
    json hostile = json::array({
        {{"StampID", json::object()}, {"StampName", 5}, {"Remain", "1e400"}},
        {{"StampID", "../../etc/passwd"}, {"StampName", nullptr}, {"Remain", -3}},
        "not a record",
        {{"StampID", 12}, {"StampName", std::string(3000, 'x')}, {"Remain", 123456789012345678.0}},
    });
    for (int i = 0; i < 20'000; ++i)
        hostile.push_back({{"StampID", "12"}, {"StampName", "แถว"}, {"Remain", i}});
    scanned("6100002");
    ASSERT_TRUE(fx.reply("GetStampSum", hostile));
    // An amount that cannot be shown as a count of stamps becomes a dash, so -3 must not appear as
    // a figure.
    EXPECT_TRUE(fx.showsText(" - "));
    EXPECT_FALSE(fx.showsText("-3"));
    EXPECT_TRUE(fx.showsImage("noStamp.jpg"));
    auto* list = dynamic_cast<eng::TableView*>(named("stampList"));
    ASSERT_TRUE(list);
    // 4 odd entries plus 20,000 plain ones. Even the entry that is no record keeps its row, so row
    // numbers still match positions in the reply.
    EXPECT_EQ(list->numRows(), 20'004);
    // A row whose StampID is no text leaves no stamp type for the amount entry to send.
    jvar.market_get_stamp_id = "12";
    // This is the first record, whose numeric name 5 shows as text. The later row with Remain 5
    // has StampID "12" and would have left that value in place, so the empty id below proves which
    // row was hit.
    ASSERT_TRUE(fx.tap("5"));
    EXPECT_FALSE(jvar.market_get_stamp_id);
    EXPECT_EQ(page(), "market_transfer_get_data");
}

// Starts each test with a deduction code already on the page. Customer 6100001, receiving shop
// 6100009 and signed-in shop 6100003 all differ, so each id on screen or in a request can be
// traced to its source.
class DeductionQr : public Merchant {
protected:
    void SetUp() override {
        Merchant::SetUp();
        // Customer 6100001 pays 5 stamps of type 12 to the shop 6100009 the QR text names.
        scanned("12/6100009/6100001/5/C2MCreate");
    }
    // Needs the code page to be open, because the field is used without a null check. The text is
    // replaced, not added to, so the helper can be called again after a refusal.
    void confirmWith(const std::string& number) {
        fx.field("ใส่หมายเลขยืนยัน")->setText(number);
        ASSERT_TRUE(fx.tap("ตกลง"));
    }
};

TEST_F(DeductionQr, ShowsTheCustomerThePictureTheAmountAndTheNumber) {
    EXPECT_TRUE(fx.showsText("บัญชีลูกค้า : 6100001"));
    EXPECT_TRUE(fx.showsText("จำนวน : 5"));
    EXPECT_TRUE(fx.showsText("หมายเลขยืนยัน : 7"));
    EXPECT_TRUE(fx.showsImage("noStamp.jpg"));
    EXPECT_FALSE(fx.showsText("เลือกหักแสตมป์ลูกค้า"));
    // Stamp type and amount come from the code itself, so the balances are not asked for.
    EXPECT_EQ(fx.sent("GetStampSum"), 0u);
    ASSERT_TRUE(fx.tap("ยกเลิก"));
    EXPECT_EQ(page(), "a_market");
}

// The comparison is between texts, not numbers: "07", "0007" and "+7" all have the value 7 and are
// still refused.
TEST_F(DeductionQr, OnlyTheNumberExactlyAsShownSends) {
    for (const char* wrong : {"07", "0007", "", " 7", "8", "+7"}) {
        confirmWith(wrong);
        EXPECT_EQ(alertTitle(), "หมายเลขยืนยันไม่ถูกต้อง") << wrong;
        EXPECT_EQ(alertMessage(), "กรุณากรอกเลขยืนยันให้ถูกต้อง ");
        ASSERT_TRUE(fx.pressAlert(dict("ok")));
    }
    EXPECT_EQ(fx.sent("StampTransfer"), 0u);
    // Six wrong entries have not changed or used up the number; the same 7 still works.
    confirmWith("7");
    EXPECT_EQ(fx.sent("StampTransfer"), 1u);
}

TEST_F(DeductionQr, StampsGoToTheShopOfTheCodeWhileTheReceiptShowsThisShop) {
    fx.putPicture("12.png");
    confirmWith("7");
    ASSERT_TRUE(fx.tap("ตกลง"));  // pressed again while the transfer is on its way
    confirmWith("7");
    ASSERT_EQ(fx.sent("StampTransfer"), 1u) << "a second press sends nothing";
    EXPECT_EQ(sentField("StampTransfer", "memberid"), "6100001");
    // The receiver is the second piece of the code, not the signed-in shop, which would be
    // 6100003.
    EXPECT_EQ(sentField("StampTransfer", "to_memberid"), "6100009");
    EXPECT_EQ(sentField("StampTransfer", "stampid"), "12");
    EXPECT_EQ(sentField("StampTransfer", "amount"), "5");

    ASSERT_TRUE(fx.reply("StampTransfer", {{"status", "success"}}));
    expectSuccessAlert();
    // On success the whole QR text is replaced by the customer's id alone, the form a plain member
    // scan would have left. The receipt reads its account, amount and stamp type from these three
    // values.
    EXPECT_EQ(jvar.market_get_qr, "6100001");
    EXPECT_EQ(jvar.market_get_stamp_amount, "5");
    EXPECT_EQ(jvar.market_get_stamp_id, "12");
    ASSERT_EQ(page(), "market_transfer_accept");
    EXPECT_TRUE(fx.showsText("ตัดแสตมป์เสร็จสิ้น"));
    EXPECT_EQ(shownValue("บัญชีลูกค้า"), ":  6100001");
    // The receipt names the signed-in shop although the stamps went to 6100009, so this value and
    // the to_memberid above must not be merged.
    EXPECT_EQ(shownValue("ร้านค้า"), std::string(":  ") + kShop);
    EXPECT_EQ(shownValue("จำนวนแสตมป์"), ":  5");
    EXPECT_TRUE(fx.showsText("ประเภทแสตมป์ "));
    EXPECT_TRUE(fx.showsImage("12.png"));
    EXPECT_FALSE(fx.showsImage("noStamp.jpg"));
    // Taken before the button is pressed, so that a request of any kind sent on leaving the
    // receipt would show.
    const std::size_t before = fx.http.requests().size();
    ASSERT_TRUE(fx.tap("ตกลง"));
    EXPECT_EQ(page(), "a_market");
    EXPECT_EQ(fx.http.requests().size(), before) << "the receipt sends nothing";
}

// Success needs an object whose status is exactly the text "success". Each answer here misses that
// in one way: another word, a capital letter, a boolean, a list around the word, or bare text that
// is not JSON.
TEST_F(DeductionQr, EveryRefusalKeepsThePageAndStoresNothing) {
    struct Case {
        const char* name;
        std::function<bool(AppFixture&)> answer;
    };
    const Case cases[] = {
        {"fail",
         [](AppFixture& f) {
             return f.reply("StampTransfer", {{"status", "fail"}});
         }},
        {"status of another case",
         [](AppFixture& f) {
             return f.reply("StampTransfer", {{"status", "Success"}});
         }},
        {"status not a text",
         [](AppFixture& f) {
             return f.reply("StampTransfer", {{"status", true}});
         }},
        {"a list", [](AppFixture& f) { return f.reply("StampTransfer", json::array({"success"})); }},
        {"undecodable", [](AppFixture& f) { return f.replyText("StampTransfer", "success"); }},
        {"no network", [](AppFixture& f) { return f.failNetwork("StampTransfer"); }},
    };
    // Goes up by one before each comparison, so the n-th round expects n requests in total. A
    // refusal must therefore lift the block that holds back a second press.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        confirmWith("7");
        ASSERT_EQ(fx.sent("StampTransfer"), ++sent) << "pressed again after a refusal, it sends again";
        ASSERT_TRUE(c.answer(fx));
        // The web-service client's own alert of an undecodable reply lies under the page's;
        // a network failure is the offline scene alone.
        if (std::string(c.name) == "no network")
            EXPECT_FALSE(fx.alert());
        else
            expectRefusal();
        while (fx.alert()) fx.pressAlert(fx.alert()->buttons.front());
        EXPECT_EQ(page(), "market_transfer");
        // The full code stays, unlike after a success, where only the customer's id is left. The
        // next round needs it to send the same transfer again.
        EXPECT_EQ(jvar.market_get_qr, "12/6100009/6100001/5/C2MCreate");
        EXPECT_FALSE(jvar.market_get_stamp_amount);
        EXPECT_FALSE(jvar.market_get_stamp_id);
    }
}

// Enters at the amount page with the two values the balance list would have left. Stamp type 13
// has no picture in the cache.
class AmountEntry : public Merchant {
protected:
    void SetUp() override {
        Merchant::SetUp();
        jvar.market_get_qr = "6100002";
        jvar.market_get_stamp_id = "13";
        go("market_transfer_get_data");
    }
    // Fills both fields anew, so each call is independent of what an earlier one left there.
    void send(const std::string& amount, const std::string& number) {
        fx.field("จำนวนแสตมป์")->setText(amount);
        fx.field("ใส่หมายเลขยืนยัน")->setText(number);
        ASSERT_TRUE(fx.tap("ตกลง"));
    }
};

TEST_F(AmountEntry, TheAmountGoesAsTypedToThisShop) {
    // The amount is fine and only the number is wrong, so the alert and the missing request are
    // due to the number alone.
    send("5", "07");
    EXPECT_EQ(alertTitle(), "หมายเลขยืนยันไม่ถูกต้อง");
    ASSERT_TRUE(fx.pressAlert(dict("ok")));
    EXPECT_EQ(fx.sent("StampTransfer"), 0u);

    // Empty, above the customer's balance of 5, with a leading zero: the server decides.
    for (const char* amount : {"", "999999999999999999", "05"}) {
        SCOPED_TRACE(amount);
        send(amount, "7");
        // Sent character for character: "05" is not shortened to 5 and an empty amount is not
        // turned into 0.
        EXPECT_EQ(sentField("StampTransfer", "amount"), amount);
        EXPECT_EQ(sentField("StampTransfer", "memberid"), "6100002");
        // A plain member id names no receiver, so the signed-in shop gets the stamps here, unlike
        // with a deduction code.
        EXPECT_EQ(sentField("StampTransfer", "to_memberid"), kShop);
        EXPECT_EQ(sentField("StampTransfer", "stampid"), "13");
        ASSERT_TRUE(fx.reply("StampTransfer", {{"status", "fail"}}));
        expectRefusal();
        EXPECT_EQ(page(), "market_transfer_get_data");
        EXPECT_FALSE(jvar.market_get_stamp_amount);
    }
    EXPECT_EQ(fx.field("จำนวนแสตมป์")->text(), "05") << "the fields keep their text";
}

TEST_F(AmountEntry, OneTransferAtATimeThenTheReceipt) {
    // Two sends and a bare tap make three presses, but one request until the reply is in.
    send("3", "7");
    send("3", "7");
    ASSERT_TRUE(fx.tap("ตกลง"));
    EXPECT_EQ(fx.sent("StampTransfer"), 1u);
    // The additional DocNo field must not disturb the reading of status.
    ASSERT_TRUE(fx.reply("StampTransfer", {{"status", "success"}, {"DocNo", "TR1"}}));
    expectSuccessAlert();
    EXPECT_EQ(jvar.market_get_stamp_amount, "3");
    ASSERT_EQ(page(), "market_transfer_accept");
    EXPECT_EQ(shownValue("บัญชีลูกค้า"), ":  6100002");
    EXPECT_EQ(shownValue("ร้านค้า"), std::string(":  ") + kShop);
    EXPECT_EQ(shownValue("จำนวนแสตมป์"), ":  3");
    EXPECT_TRUE(fx.showsImage("noStamp.jpg")) << "type 13 has no cached picture";
}

TEST_F(AmountEntry, AnAnswerAfterTheShopLeftStillShowsTheReceipt) {
    send("3", "7");
    // Leaves while the transfer is still unanswered. The handling of the reply must not depend on
    // the amount page still being there.
    ASSERT_TRUE(fx.tap("ยกเลิก"));
    EXPECT_EQ(page(), "a_market");
    ASSERT_TRUE(fx.reply("StampTransfer", {{"status", "success"}}));
    expectSuccessAlert();
    EXPECT_EQ(page(), "market_transfer_accept") << "the stamps have moved: the shop sees the receipt";
}

TEST_F(Merchant, ConfirmingPagesLiftByOneHundredFiftyWhereTheAmountFieldStaysInView) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::vector<const char*> fields;
        // How far the page moves up, as a positive number; pageY() is its negative. For the amount
        // entry 112 - 35 / 2.0 gives 94.5, so the page stands at -94.5, not at -150.
        double lift;
    };
    const Case cases[] = {
        {"stamp-deduction QR", [this] { scanned("12/6100009/6100001/5/C2MCreate"); }, {"ใส่หมายเลขยืนยัน"}, 150},
        // The design's 150 would slide the amount field under the navigation bar: the form
        // stops where the field's top meets the bar's foot.
        {"amount entry",
         [this] {
             jvar.market_get_qr = "6100002";
             go("market_transfer_get_data");
         },
         {"จำนวนแสตมป์", "ใส่หมายเลขยืนยัน"},
         112 - 35 / 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // On one page each field gives the same lift, so moving between fields does not make the
        // form jump.
        for (const char* field : c.fields) {
            type(field, "1");
            EXPECT_DOUBLE_EQ(pageY(), -c.lift) << field;
            // First way to end the typing: submitting. The page has to be back at 0 before the
            // next field is tried, or its lift would be measured from a raised page.
            fx.native.submit();
            fx.advance(300);
            EXPECT_DOUBLE_EQ(pageY(), 0);
        }
        // Second way: a tap on the background. It must bring the page down and also take the focus
        // from the field.
        type(c.fields.front(), "1");
        fx.tapAt(300, 130);  // the page's background
        fx.advance(300);
        EXPECT_DOUBLE_EQ(pageY(), 0);
        EXPECT_EQ(fx.native.keyboardFocus(), nullptr);
    }
}

}  // namespace
}  // namespace velora::testing
