// The stamp menu, the stamp book and the stamp history page as the member sees them.
#include <gtest/gtest.h>

#include "../engine/support/picture_bombs.h"
#include "engine/renderer.h"
#include "engine/widget.h"
#include "page_rig.h"

namespace velora::testing {
namespace {

using nlohmann::json;

// The names and balances differ between the two types, so a tapped name or a shown number points
// to exactly one row.
const json kBalances = json::array({
    {{"id", 12}, {"StampID", "12"}, {"StampName", "แสตมป์เวโลรา"}, {"Remain", 150}},
    {{"id", 10}, {"StampID", "10"}, {"StampName", "แสตมป์แดง"}, {"Remain", 40}},
});

// A promotion name three lines long in a history row.
const std::string kLongName = "ส่วนลดพิเศษสำหรับสมาชิกเวโลราเมื่อซื้อสินค้าครบห้าร้อยบาทรับแสตมป์เพิ่มอีกสองเท่า";

// Builds one GetStamp record in which only the promotion name and the document number vary.
// Amounts are strings, and rows are told apart by their document number.
json movement(const std::string& name, const std::string& doc) {
    return {{"StampID", "12"},
            {"Receive", "5"},
            {"Used", "0"},
            {"Remain", "150"},
            {"dates", {{"date", "2026-04-01 10:00:00.000000"}}},
            {"PromotionName", name},
            {"SumTotal", "250.0000"},
            {"DocNo", doc}};
}

// Searches the row's direct children only and returns the first match, or null. The cast is
// unchecked, so the name must belong to a Text node; the row keeps ownership of the result.
eng::Text* childText(eng::Group& row, const std::string& name) {
    for (const auto& child : row.children())
        if (child->name() == name) return static_cast<eng::Text*>(child.get());
    return nullptr;
}

using StampMenu = PageTest;

TEST_F(StampMenu, FourTilesLeadToTheirPagesAndTheQrStartsAfresh) {
    struct Case {
        const char* caption;
        const char* page;
    };
    // Three of the four tiles; a tile's node name is "tile:" plus the page it opens. The fourth,
    // stampbook, is touched after the loop.
    const Case cases[] = {{"ใช้แสตมป์", "stampchange"},
                          {"โอนแสตมป์", "stampchange_transfer"},
                          {"สร้าง QR ตัดแสตมป์", "create_qr_cut_stamp"}};
    for (const auto& c : cases) {
        go("A_Stamp");
        EXPECT_TRUE(fx.showsText(c.caption));
        ASSERT_TRUE(touchDownOn(std::string("tile:") + c.page)) << c.page;
        EXPECT_EQ(page(), c.page);  // on touch-down, before any release
    }
    go("A_Stamp");
    ASSERT_TRUE(touchDownOn("tile:stampbook"));
    EXPECT_EQ(page(), "stampbook");

    // Both fields are filled before the menu opens, because the two checks below would pass
    // trivially on fields that had not been set.
    jvar.create_qr_stamp_id = "12";
    jvar.create_qr_now = "true";
    go("A_Stamp");
    EXPECT_FALSE(jvar.create_qr_stamp_id);
    EXPECT_FALSE(jvar.create_qr_now);
    fx.tap("ย้อนกลับ");
    EXPECT_EQ(page(), "a_vouchers");
}

using Stampbook = PageTest;

TEST_F(Stampbook, WithoutStampsShowsTheEmptyStateAndItsBackButton) {
    go("stampbook");
    EXPECT_TRUE(fx.showsText("เลือกแสตมป์เพื่อดูรายละเอียด"));
    EXPECT_EQ(sentField("GetStampSum", "memberid"), "6100001");
    // The failure arrives as an object with a status, where a successful reply is an array of
    // stamp types.
    ASSERT_TRUE(fx.reply("GetStampSum", {{"status", "fail"}}));
    EXPECT_TRUE(fx.showsText("คุณยังไม่มีแสตมป์"));
    // The large button in the middle (the bar's is the other one).
    ASSERT_TRUE(tapNamed("emptyBack"));
    EXPECT_EQ(page(), "A_Stamp");
}

TEST_F(Stampbook, UndecodableReplyIsTheEmptyStateToo) {
    go("stampbook");
    ASSERT_TRUE(fx.replyText("GetStampSum", "<html>oops"));
    // An alert is optional here: if one is open its first button is pressed, and the test then
    // looks only at the page underneath.
    fx.pressAlert(fx.alert() ? fx.alert()->buttons.front() : "");
    EXPECT_TRUE(fx.showsText("คุณยังไม่มีแสตมป์"));
}

TEST_F(Stampbook, RowsShowBalancesAndOpenTheHistoryOfThePickedType) {
    // The file has to exist before the rows are built. With 12.png present and 10.png absent,
    // exactly one row falls back to the no-stamp picture.
    fx.putPicture("12.png");  // type 10 was never downloaded
    go("stampbook");
    ASSERT_TRUE(fx.reply("GetStampSum", kBalances));
    EXPECT_TRUE(fx.showsText("แสตมป์เวโลรา"));
    EXPECT_TRUE(fx.showsText("150"));
    EXPECT_TRUE(fx.showsText("40"));
    EXPECT_TRUE(fx.showsImage("12.png"));
    EXPECT_EQ(fx.visibleImages("assets/noStamp.jpg").size(), 1u);

    // The second row is picked on purpose: stampid "10" in the request shows that the id comes
    // from the touched row and not from the first record.
    ASSERT_TRUE(fx.tap("แสตมป์แดง"));
    EXPECT_EQ(page(), "stampbook_detail");
    EXPECT_EQ(sentField("GetStamp", "stampid"), "10");
    fx.tap("ย้อนกลับ");
    EXPECT_EQ(page(), "stampbook");
    // Coming back to the page asks for the balances again, so this second request needs its own
    // reply before there are rows to tap.
    ASSERT_TRUE(fx.reply("GetStampSum", kBalances));
    ASSERT_TRUE(fx.tap("แสตมป์เวโลรา"));
    EXPECT_EQ(sentField("GetStamp", "stampid"), "12");
    // The choice is handed to the history page through myapp.StampID, which the history tests
    // below set directly instead of tapping a row.
    EXPECT_EQ(myapp.StampID, "12");
}

// A stamp picture the app cannot show (a bomb, or a broken file) is a missing one: the
// no-stamp picture stands in and the console says why.
TEST_F(Stampbook, APictureBombOrBrokenStampPictureShowsTheNoStampPicture) {
    // 23000 x 23000 is 529,000,000 pixels, over 31 times the limit of 16,777,216 named in the
    // console message.
    fx.files.write("12.png", eng::BaseDir::Temporary, picture_bombs::pngFile(23000, 23000, false));
    // It starts with the first bytes of a PNG signature but has no image behind them, so a look at
    // the opening bytes alone would accept it.
    fx.files.write("10.png", eng::BaseDir::Temporary, "\x89PNG then nothing");
    go("stampbook");
    ASSERT_TRUE(fx.reply("GetStampSum", kBalances));
    EXPECT_TRUE(fx.showsText("แสตมป์เวโลรา"));
    EXPECT_FALSE(fx.showsImage("12.png"));
    EXPECT_EQ(fx.visibleImages("assets/noStamp.jpg").size(), 2u);
    EXPECT_TRUE(fx.console.contains(
        "Image not shown: 12.png (PNG of 23000x23000 pixels is over the picture limit of 16777216 pixels "
        "(4096x4096))"));
}

using StampHistory = PageTest;

TEST_F(StampHistory, NoStampTypeSendsNothing) {
    // myapp.StampID is left unset, so the page has to notice the missing type before it builds a
    // request.
    go("stampbook_detail");
    EXPECT_TRUE(fx.showsText("ข้อมูลผิดพลาด"));
    EXPECT_EQ(fx.sent("GetStamp"), 0u);
}

TEST_F(StampHistory, RowsCarryBadgesAndPlaceholders) {
    myapp.StampID = "12";
    go("stampbook_detail");
    EXPECT_TRUE(fx.showsText("รายการแสตมป์"));
    // The first record has nothing received or used, an empty name and the total ".0000"; the
    // second has 20 used and empty balance, date and document number.
    ASSERT_TRUE(fx.reply("GetStamp", json::array({{{"StampID", "12"},
                                                   {"Receive", "0"},
                                                   {"Used", "0"},
                                                   {"Remain", "150"},
                                                   {"dates", {{"date", "2026-04-01 10:00:00"}}},
                                                   {"PromotionName", ""},
                                                   {"SumTotal", ".0000"},
                                                   {"DocNo", "INV-1"}},
                                                  {{"StampID", "12"},
                                                   {"Receive", "0"},
                                                   {"Used", "20"},
                                                   {"Remain", ""},
                                                   {"dates", {{"date", ""}}},
                                                   {"PromotionName", "ส่วนลด"},
                                                   {"SumTotal", "0.0000"},
                                                   {"DocNo", ""}}})));
    // An empty value becomes " - ". The totals differ: ".0000" also becomes the placeholder, while
    // "0.0000" is shown as it came.
    for (const char* text :
         {"+0", "-0", "150", "วันที่ : 2026-04-01 10:00:00", "โปรโมชั่น :  - ", "ราคาบิลที่จ่าย :  - ",
          "เลขที่บิล : INV-1", "-20", " - ", "วันที่ :  - ", "ราคาบิลที่จ่าย : 0.0000", "เลขที่บิล :  - "})
        EXPECT_TRUE(fx.showsText(text)) << text;
    // The record with both at "0" gets the blue badge; the used one the peach badge.
    bool both = false, used = false;
    // The callback runs once per visible node, so the flags are or-ed; a plain assignment would
    // keep only the answer for the last node.
    fx.stage.forEachVisible([&](const eng::VisibleNode& v) {
        both |= v.node->name() == "badge:both";
        used |= v.node->name() == "badge:used";
    });
    EXPECT_TRUE(both);
    EXPECT_TRUE(used);
    EXPECT_EQ(fx.visibleImages("assets/noStamp.jpg").size(), 2u);
}

TEST_F(StampHistory, AFailRecordGivesNoRows) {
    myapp.StampID = "12";
    go("stampbook_detail");
    ASSERT_TRUE(fx.reply("GetStamp", {{"status", "fail"}}));
    // If the fail record were taken for a movement, its missing date would show up as this
    // placeholder line.
    EXPECT_FALSE(fx.showsText("วันที่ :  - "));
    bool table = false;
    fx.stage.forEachVisible([&](const eng::VisibleNode& v) { table |= v.node->name() == "historyList"; });
    EXPECT_FALSE(table);
}

// With the app's faces: the four lines of a row are stacked so that none runs into the next,
// a name longer than the room left is cut (the row keeps the whole text for the dump), and
// short lines keep their even spacing.
TEST_F(StampHistory, LongPromotionNamesAreCutAndNoLineRunsIntoAnother) {
    // Created before the page is opened, so that it is in place when the rows are laid out; it is
    // used again at the end to measure the uncut text.
    eng::Renderer renderer(fx.stage);
    myapp.StampID = "12";
    go("stampbook_detail");
    ASSERT_TRUE(
        fx.reply("GetStamp", json::array({movement("ส่วนลด 50 บาท", "INV-1"), movement(kLongName, "INV-2"),
                                          movement(kLongName + kLongName, "INV-3")})));
    auto* list = static_cast<eng::TableView*>(named("historyList"));
    ASSERT_NE(list, nullptr);
    // All three rows have to be built, since the loop reads the group of each one.
    ASSERT_EQ(list->builtRows(), (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        eng::Group& row = *list->rowGroup(i);
        // The first child's bounds stand for the row's area, so putting another node in front of
        // it would change the limits checked below.
        const eng::Rect rowBox = row.child(0)->contentBounds();
        // The lookup is by name over the page, not within this row. Only the badge's left edge is
        // used, as the right-hand limit for the lines of every row.
        const eng::Rect badge = named("badge:remain")->contentBounds();
        double below = rowBox.y;
        std::vector<double> tops;
        for (const char* name : {"dateLine", "promotionLine", "billLine", "docLine"}) {
            eng::Text* line = childText(row, name);
            ASSERT_NE(line, nullptr) << name;
            const eng::Rect box = line->contentBounds();
            EXPECT_GE(box.y, below - 1e-6) << name << " runs into the line above";
            // The next line must start below the measured text of this one. The 1e-6 in the
            // comparisons absorbs floating-point rounding.
            below = box.y + line->measured().height;
            EXPECT_LE(line->measured().height, line->boxHeight() + 1e-6) << name;
            EXPECT_LE(box.right(), badge.x) << name;
            tops.push_back(box.y);
        }
        EXPECT_LE(below, rowBox.bottom()) << "the last line leaves its row";
        // Only row 0 has a short name, so only there must the tops be 18 apart; the other rows are
        // held to the no-overlap rule alone.
        if (i == 0) {
            for (std::size_t k = 1; k < tops.size(); ++k) EXPECT_NEAR(tops[k] - tops[k - 1], 18, 1e-6);
        }
    }
    eng::Text* cut = childText(*list->rowGroup(2), "promotionLine");
    EXPECT_EQ(cut->text(), "โปรโมชั่น : " + kLongName + kLongName);
    // Measures the same text, font, size and width without passing a height limit, which gives the
    // height the name would need uncut. The cut line must be lower by more than 1, so a rounding
    // difference cannot pass for a cut.
    const eng::Size whole =
        renderer.text().measure({cut->text(), cut->font(), cut->fontSize(), cut->boxWidth()});
    EXPECT_LT(cut->measured().height, whole.height - 1);
}

// Ten thousand movements: the page keeps them as rows to show and the list builds only the
// ones in view, whichever part of the list is shown.
TEST_F(StampHistory, ALongHistoryBuildsOnlyTheRowsInView) {
    myapp.StampID = "12";
    go("stampbook_detail");
    json records = json::array();
    for (int i = 0; i < 10000; ++i) records.push_back(movement("ส่วนลด", "D" + std::to_string(i)));
    ASSERT_TRUE(fx.reply("GetStamp", records));
    auto* list = static_cast<eng::TableView*>(named("historyList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->numRows(), 10000);
    // numRows counts the records and builtRows the rows that have nodes. The bound of 12 does not
    // depend on the 10,000 records.
    EXPECT_LE(list->builtRows().size(), 12u);
    EXPECT_TRUE(fx.showsText("เลขที่บิล : D0"));
    // After the jump the first row must be gone and the bound must still hold, so rows left behind
    // are dropped and do not pile up.
    list->scrollToIndex(9999);
    EXPECT_TRUE(fx.showsText("เลขที่บิล : D9999"));
    EXPECT_FALSE(fx.showsText("เลขที่บิล : D0"));
    EXPECT_LE(list->builtRows().size(), 12u);
}

}  // namespace
}  // namespace velora::testing
