// Backing the memory cards up to a file and taking them back: round trips of many cards,
// the cards already there, all or nothing, and the files that are refused with nothing
// changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "card_page_rig.h"
#include "class/db.h"
#include "class/pages/memory_card_backup.h"
#include "class/pages/memory_card_rules.h"

namespace velora::testing {
namespace {

namespace fs = std::filesystem;

// The values a member sees of a card, without the phone's own id and use order.
std::vector<std::string> values(const std::vector<MemoryCardRow>& rows) {
    // A null column becomes "<null>", so a card with a null description differs here from one with
    // an empty description. Rows keep their list order, so comparing two results checks the order
    // as well.
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.card_name.value_or("<null>") + "|" + r.name.value_or("<null>") + "|" +
                      r.description.value_or("<null>") + "|" + r.cardimage.value_or("<null>") + "|" +
                      r.cdate.value_or("<null>") + "|" + r.barcode.value_or("<null>"));
    return out;
}

// Two databases in one folder play two phones: cards are filled into `from`, and `to` receives
// what was exported. A failed connect in SetUp keeps the test body from running.
class BackupDb : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshDataFolder("backup");
        ASSERT_TRUE(from.connect(dir / "from.db"));
        ASSERT_TRUE(to.connect(dir / "to.db"));
    }
    void TearDown() override { fs::remove_all(dir); }
    // The texts hold both kinds of quote, a newline, a tab, Thai and an emoji, so every card
    // passes through SQL and JSON escaping. Numbers run from 8850000000001 up, which keeps cards
    // distinct and lets a test write a matching one by hand. The picture is template i % 14, so
    // card 14 takes entry 0.
    void fill(Db& db, int n) {
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(
                db.SET_DATA2({"ร้าน Tom's " + std::to_string(i), "สมชาย \"ใจดี\"", "บรรทัดหนึ่ง\nบรรทัดสอง\t😀",
                              std::string(cards::kCardTemplates[static_cast<std::size_t>(i) % 14]),
                              "วันที่ : 01/02/26", std::to_string(8850000000000LL + i)}));
    }
    // Takes the whole road of a backup: rows to JSON, JSON to file text, text checked and parsed,
    // cards written. The fault check is an EXPECT because ASSERT macros cannot be used in a
    // function that returns a value. An empty result means the import failed.
    std::optional<Db::ImportCount> carry(Db& source, Db& target) {
        auto read = cards::readBackup(cards::backupText(source.exportCards()));
        EXPECT_EQ(read.fault, cards::BackupFault::None);
        return target.importCards(read.cards);
    }
    fs::path dir;
    Db from, to;
};

TEST_F(BackupDb, FiveHundredCardsGoAndComeBackWholeAndASecondImportAddsNothing) {
    fill(from, 500);
    // Gives one source card a use order, so the check below that each imported card has last_used
    // 0 has something to catch.
    ASSERT_TRUE(from.markCardUsed(from.SHOW_DATA2()[7].id));
    auto count = carry(from, to);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->added, 500);
    EXPECT_EQ(count->skipped, 0);
    EXPECT_EQ(values(to.SHOW_DATA2()), values(from.SHOW_DATA2()));
    for (const auto& r : to.SHOW_DATA2()) ASSERT_EQ(r.last_used, 0) << "the use order is this phone's own";

    // The same export again: all 500 cards now match by name, holder and number, so each one
    // counts as skipped.
    count = carry(from, to);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->added, 0);
    EXPECT_EQ(count->skipped, 500);
    EXPECT_EQ(to.SHOW_DATA2().size(), 500u);
}

// Six entries are imported: cards 1 to 5 and card 1 again. Card 2 matches one already here and the
// second card 1 matches the first, so 2 are skipped; 1, 3, 4 and 5 are added. With the two cards
// already here that makes 6 rows.
TEST_F(BackupDb, CardsAlreadyHereOrTwiceInTheFileAreAddedOnce) {
    fill(from, 5);
    // The same name, holder and number is the same card, whatever its picture or notes.
    ASSERT_TRUE(
        to.SET_DATA2({"ร้าน Tom's 2", "สมชาย \"ใจดี\"", "other notes", "mk.png", "x", "8850000000002"}));
    // Same name and number but another holder is another card.
    ASSERT_TRUE(to.SET_DATA2({"ร้าน Tom's 3", "someone else", "d", "mk.png", "x", "8850000000003"}));
    auto exported = from.exportCards();
    exported.push_back(exported[0]);
    auto count = to.importCards(exported);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->added, 4);
    EXPECT_EQ(count->skipped, 2);
    ASSERT_EQ(to.SHOW_DATA2().size(), 6u);
    // A skipped card leaves the one already here as it was: the notes in the file do not replace
    // it.
    EXPECT_EQ(to.SHOW_DATA2()[0].description, std::optional<std::string>("other notes"));
}

TEST_F(BackupDb, AFailureInTheMiddleAddsNoCardAtAll) {
    fill(from, 3);
    auto exported = from.exportCards();
    // Placed third, after two good cards and before another, so an import that kept what it had
    // written before the failure would leave two rows.
    exported.insert(exported.begin() + 2, nlohmann::json("not a card"));
    // The result is an empty optional, which is not the same as a count with nothing added.
    EXPECT_FALSE(to.importCards(exported));
    EXPECT_TRUE(to.SHOW_DATA2().empty());
    // A card with none of the table's columns cannot be written either.
    EXPECT_FALSE(to.importCards({from.exportCards()[0], nlohmann::json{{"colour", "red"}}}));
    EXPECT_TRUE(to.SHOW_DATA2().empty());
}

// `from` and `third` get the extra column and `to` does not, so one export is imported into a
// table that has the column and one that lacks it.
TEST_F(BackupDb, ColumnsTheTableHasTravelAndOthersAreLeftOut) {
    // A column a later app added (the card's symbology) goes with the card and comes back
    // where the table has it; a phone whose table lacks it takes the rest of the card.
    ASSERT_TRUE(from.EXEC(std::string("ALTER TABLE memory_card ADD COLUMN extra_note TEXT")));
    fill(from, 2);
    ASSERT_TRUE(from.EXEC(std::string("UPDATE memory_card SET extra_note = 'ean13' WHERE id = 1")));
    auto exported = from.exportCards();
    ASSERT_EQ(exported[0].value("extra_note", ""), "ean13");
    // A column without a value is exported as JSON null under its name, not left out.
    EXPECT_TRUE(exported[1]["extra_note"].is_null());
    EXPECT_FALSE(exported[0].contains("id"));
    EXPECT_FALSE(exported[0].contains("last_used"));

    // The unknown column does not fail the import. This differs from a card with no known column
    // at all, which is refused.
    ASSERT_TRUE(to.importCards(exported));
    EXPECT_EQ(values(to.SHOW_DATA2()), values(from.SHOW_DATA2()));

    Db third;
    ASSERT_TRUE(third.connect(dir / "third.db"));
    ASSERT_TRUE(third.EXEC(std::string("ALTER TABLE memory_card ADD COLUMN extra_note TEXT")));
    ASSERT_TRUE(third.importCards(exported));
    EXPECT_EQ(third.GET_LIST("memory_card", "extra_note")[0]["extra_note"], "ean13");
}

// Supplies a valid header, so a refusal comes from the card list. The text is pasted in unchecked,
// which lets callers pass broken JSON.
std::string fileWith(const std::string& cardsJson) {
    return R"({"format": "velora-memory-cards", "version": 1, "cards": )" + cardsJson + "}";
}

// Holds all six fields a member sees, with a known template. The last check of the bad file test
// shows that it is accepted, so the rows built on it fail for their own reason.
const std::string kGoodCard =
    R"({"cardname": "A", "name": "B", "description": "C", "cardimage": "mk.png", "cdate": "D", "barcode": "1"})";

struct BadFile {
    const char* what;
    std::string text;
    cards::BackupFault fault;
};

// Shared by the parser test and the menu test, so each file is tried both directly and through the
// import tile. A new kind of refusal needs only a row here.
std::vector<BadFile> badFiles() {
    using F = cards::BackupFault;
    // None of these brackets is closed, so this text is broken JSON as well as deep. The row "deep
    // inside a card" has balanced brackets, 20 levels, and is refused for depth alone.
    std::string deep(5000, '[');
    std::string many = "[";
    // The <= makes one card more than the limit: a limit of 2 would give i = 0, 1, 2 and three
    // cards. Each card is well formed.
    for (std::size_t i = 0; i <= cards::kMaxBackupCards; ++i)
        many += (i ? ",{" : "{") + std::string(R"("cardname":"a","name":"b","barcode":"c"})");
    many += "]";
    // In "cut short", 80 characters are 57 of header, the opening bracket and 22 of the card, so
    // the text ends inside the second field's name. "too large a file" is a good backup followed
    // by spaces, which JSON allows, so only its size is wrong. The size rows use the limits from
    // `cards`, so they follow a changed limit.
    return {
        {"empty file", "", F::Damaged},
        {"not JSON", "<html>cards</html>", F::Damaged},
        {"cut short", fileWith("[" + kGoodCard).substr(0, 80), F::Damaged},
        {"a byte that is not UTF-8", fileWith(R"([{"cardname": "\xff", "name": "b", "barcode": "c"}])"),
         F::Damaged},
        {"deep nesting", deep, F::Damaged},
        {"deep inside a card",
         fileWith("[{\"cardname\": " + std::string(20, '[') + std::string(20, ']') + "}]"), F::Damaged},
        {"a list, not a backup", "[" + kGoodCard + "]", F::OtherFormat},
        {"another format", R"({"format": "contacts", "version": 1, "cards": []})", F::OtherFormat},
        {"a later version", R"({"format": "velora-memory-cards", "version": 2, "cards": []})",
         F::OtherFormat},
        {"version as text", R"({"format": "velora-memory-cards", "version": "1", "cards": []})",
         F::OtherFormat},
        {"cards not a list", R"({"format": "velora-memory-cards", "version": 1, "cards": {}})",
         F::OtherFormat},
        {"a card that is text", fileWith(R"([")" + std::string("card") + R"("])"), F::BadCard},
        {"a number for a name", fileWith(R"([{"cardname": 5, "name": "b", "barcode": "c"}])"), F::BadCard},
        {"an object for a number", fileWith(R"([{"cardname": "a", "name": "b", "barcode": {"x": 1}}])"),
         F::BadCard},
        {"a card without its number", fileWith(R"([{"cardname": "a", "name": "b"}])"), F::BadCard},
        {"a field name that is SQL",
         fileWith(R"([{"cardname": "a", "name": "b", "barcode": "c", "x) VALUES (1); --": "y"}])"),
         F::BadCard},
        {"a path for the picture",
         fileWith(R"([{"cardname": "a", "name": "b", "barcode": "c", "cardimage": "../../data.db"}])"),
         F::BadTemplate},
        {"a folder in the picture",
         fileWith(R"([{"cardname": "a", "name": "b", "barcode": "c", "cardimage": "cards/mk.png"}])"),
         F::BadTemplate},
        {"an unknown picture",
         fileWith(R"([{"cardname": "a", "name": "b", "barcode": "c", "cardimage": "gold.png"}])"),
         F::BadTemplate},
        {"a field too long",
         fileWith(R"([{"cardname": ")" + std::string(cards::kMaxFieldBytes + 1, 'x') +
                  R"(", "name": "b", "barcode": "c"}])"),
         F::TooBig},
        {"too many cards", fileWith(many), F::TooBig},
        {"too large a file", fileWith("[" + kGoodCard + "]") + std::string(cards::kMaxBackupBytes, ' '),
         F::TooBig},
    };
}

// A refused file must hand over no cards, not even the good ones before the fault, and its reason
// must have a message for the member. EXPECT with the row's label lets the remaining files run
// after one fails.
TEST(BackupFile, ABadFileIsRefusedWithItsReason) {
    for (const auto& bad : badFiles()) {
        const auto read = cards::readBackup(bad.text);
        EXPECT_EQ(read.fault, bad.fault) << bad.what;
        EXPECT_TRUE(read.cards.empty()) << bad.what;
        EXPECT_FALSE(cards::faultMessage(bad.fault).empty()) << bad.what;
    }
    // A null name is accepted, while a number in its place or a missing barcode is refused above.
    const auto good = cards::readBackup(
        fileWith("[" + kGoodCard + R"(, {"cardname": null, "name": "b", "barcode": "c"}])"));
    EXPECT_EQ(good.fault, cards::BackupFault::None);
    EXPECT_EQ(good.cards.size(), 2u);
}

// ---- the member's road: the menu's two tiles ----

class BackupMenu : public CardPageTest {
protected:
    fs::path backupPath() { return fx.files.directory(eng::BaseDir::Documents) / cards::kBackupFile; }
    // Opens the menu anew for each tap and leaves time for the alert to come up. Tests close the
    // alert of one tap before the next.
    void tapTile(const std::string& label) {
        go("A_MemoryCard");
        ASSERT_TRUE(fx.tap(label)) << label;
        fx.advance(50);
    }
    std::string alertTitle() { return fx.alert() ? fx.alert()->title : "(no alert)"; }
    std::string alertMessage() { return fx.alert() ? fx.alert()->message : "(no alert)"; }
};

TEST_F(BackupMenu, ExportWritesEveryCardToTheNamedFileAndImportOnAnotherPhoneAddsThem) {
    tapTile("ส่งออกบัตร");
    EXPECT_EQ(alertTitle(), "ส่งออกบัตร");
    EXPECT_FALSE(fs::exists(backupPath())) << "no cards, no file: an earlier backup is never emptied";
    pressOkOnAlert();

    addCard("Tom's", "สมชาย", "two\nlines", "star.png", "วันที่ : 1", "111");
    addCard("ร้านกาแฟ", "สมหญิง", "d", "fuji.png", "วันที่ : 2", "222");
    tapTile("ส่งออกบัตร");
    EXPECT_EQ(alertTitle(), "ส่งออกบัตรแล้ว");
    EXPECT_NE(alertMessage().find("2 ใบ"), std::string::npos) << alertMessage();
    EXPECT_NE(alertMessage().find(cards::kBackupFile), std::string::npos) << alertMessage();
    ASSERT_TRUE(fs::exists(backupPath()));
    pressOkOnAlert();

    // Kept before the cards are deleted below, to compare with what the file brings back. The same
    // database then serves as the new phone.
    const auto exported = values(cards());

    // A new phone holding one of the two already (another id, another description).
    for (const auto& c : cards()) ASSERT_TRUE(db().DEL_DATA2(c.id));
    addCard("ร้านกาแฟ", "สมหญิง", "kept as it is", "mk.png", "x", "222");
    tapTile("นำเข้าบัตร");
    EXPECT_EQ(alertTitle(), "นำเข้าบัตรแล้ว");
    EXPECT_EQ(alertMessage(), "เพิ่มบัตร 1 ใบ ข้ามบัตรที่มีอยู่แล้ว 1 ใบ");
    pressOkOnAlert();
    // The card already here stays first with its own description and picture, and the one from the
    // file comes after it.
    const auto now = values(cards());
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0], "ร้านกาแฟ|สมหญิง|kept as it is|mk.png|x|222");
    EXPECT_EQ(now[1], exported[0]);

    tapTile("นำเข้าบัตร");
    EXPECT_EQ(alertMessage(), "เพิ่มบัตร 0 ใบ ข้ามบัตรที่มีอยู่แล้ว 2 ใบ");
    EXPECT_EQ(values(cards()), now);
}

// A missing file and a refused one have different titles, so the two cases are told apart. The
// kept card is compared after each file, not only at the end.
TEST_F(BackupMenu, AnImportOfAMissingOrBadFileChangesNothingAndSaysWhy) {
    addCard("Kept", "Holder", "d", "mk.png", "วันที่ : 1", "999");
    const auto before = values(cards());
    tapTile("นำเข้าบัตร");
    EXPECT_EQ(alertTitle(), "นำเข้าบัตร");
    EXPECT_NE(alertMessage().find("ไม่พบไฟล์"), std::string::npos);
    pressOkOnAlert();

    for (const auto& bad : badFiles()) {
        // Each write replaces the previous bad file under the name the import looks for.
        ASSERT_TRUE(fx.files.write(cards::kBackupFile, eng::BaseDir::Documents, bad.text));
        tapTile("นำเข้าบัตร");
        EXPECT_EQ(alertTitle(), "นำเข้าบัตรไม่ได้") << bad.what;
        EXPECT_EQ(alertMessage(), cards::faultMessage(bad.fault)) << bad.what;
        EXPECT_EQ(values(cards()), before) << bad.what;
        pressOkOnAlert();
    }
}

}  // namespace
}  // namespace velora::testing
