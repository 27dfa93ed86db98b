// The local database: key/value rows, memory cards, quoting, and a damaged file.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "class/db.h"
#include "engine/console.h"

namespace velora {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, named by process id and test name, so tests that run side by
// side do not share a database file.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velora-db-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, so a test starts
        // without a file.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "data.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Reads the table names through SQLite itself and not through Db, so the check does not depend
    // on the code under test. Sorting by rowid gives the order of creation, and the filter leaves
    // out SQLite's own tables, such as the one it keeps for AUTOINCREMENT.
    std::vector<std::string> tables() {
        sqlite3* raw = nullptr;
        sqlite3_open(file.c_str(), &raw);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw,
                           "SELECT name FROM sqlite_master WHERE type='table' "
                           "AND name NOT LIKE 'sqlite_%' ORDER BY rowid",
                           -1, &st, nullptr);
        std::vector<std::string> names;
        while (sqlite3_step(st) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(raw);
        return names;
    }

    fs::path dir, file;
};

TEST_F(DbTest, FreshFileGetsFiveTablesInOrderAndRowsSurviveReconnect) {
    {
        // The capture has to exist before connect() and stay until after closeDB(), as both
        // messages are looked for in it.
        eng::console::Capture capture;
        Db db;
        EXPECT_TRUE(db.connect(file));
        EXPECT_TRUE(capture.contains("DB Connect.."));
        db.SET_DATA("lang", "th");
        db.closeDB();
        EXPECT_TRUE(capture.contains("DB Closed"));
    }
    EXPECT_EQ(tables(),
              (std::vector<std::string>{"data", "library", "library_file", "library_video", "memory_card"}));
    // A second object opens the same file, so the value can come from nowhere but the disk.
    Db again;
    ASSERT_TRUE(again.connect(file));
    EXPECT_EQ(again.GET_DATA("lang"), "th");
}

TEST_F(DbTest, KeyValueRules) {
    Db db;
    ASSERT_TRUE(db.connect(file));
    EXPECT_EQ(db.GET_DATA("member_id"), std::nullopt);

    db.SET_DATA("member_name", "first");
    db.SET_DATA("member_name", "second");
    EXPECT_EQ(db.GET_DATA("member_name"), "second");
    // Reading the newest value would not reveal an old row left beside it; the count shows that
    // writing a key again replaces its row.
    EXPECT_EQ(db.GET_LIST("data", "*", "key = ?", {"member_name"}).size(), 1u);

    db.SET_DATA("member_token", 123456);  // numbers come back as text
    EXPECT_EQ(db.GET_DATA("member_token"), "123456");
    db.SET_DATA("member_token", 7);
    EXPECT_EQ(db.GET_DATA("member_token"), "7");

    // A caller cannot tell a key stored without a value from one that was not written: both read
    // as nullopt.
    db.SET_DATA("lang", std::nullopt);  // storing absent reads as absent
    EXPECT_EQ(db.GET_DATA("lang"), std::nullopt);

    db.DEL_DATA("member_name");
    // Deleting an unknown key is no error, so callers need not look first.
    db.DEL_DATA("never_written");
    EXPECT_EQ(db.GET_DATA("member_name"), std::nullopt);

    // Keys and values are data, never statement text.
    const std::string hostile = "x'); DROP TABLE data; --";
    // Used both as key and as value. It must come back unchanged, and the next read shows that the
    // data table and its other rows are still there.
    db.SET_DATA(hostile, hostile);
    EXPECT_EQ(db.GET_DATA(hostile), hostile);
    EXPECT_EQ(db.GET_DATA("member_token"), "7");

    eng::console::Capture capture;
    db.SHOW_DATA();
    EXPECT_TRUE(capture.contains("member_token - 7"));
}

TEST_F(DbTest, MemoryCardsWithApostrophesAndThai) {
    Db db;
    ASSERT_TRUE(db.connect(file));
    EXPECT_TRUE(db.SHOW_DATA2().empty());

    // The fields go by position: card name, name, description, picture, date, barcode. Most of
    // them hold an apostrophe, a double quote or Thai text, which would break a statement put
    // together from strings.
    MemoryCardValues card{"O'Brien's Café", "สมหญิง ใจดี", "it's \"quoted\"", "c1.png", "2024-01-31", "12'34"};
    auto id = db.SET_DATA2(card);
    ASSERT_TRUE(id);
    auto second = db.SET_DATA2({"B", "b", "", "c2.png", "", "999"});
    ASSERT_TRUE(second);
    // Ids grow with each insert and the list returns the older card first, so rows[0] below is the
    // first card.
    EXPECT_GT(*second, *id);

    auto rows = db.SHOW_DATA2();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, *id);
    EXPECT_EQ(rows[0].card_name, card.cardname);
    EXPECT_EQ(rows[0].name, card.name);
    EXPECT_EQ(rows[0].description, card.description);
    EXPECT_EQ(rows[0].barcode, card.barcode);
    EXPECT_EQ(db.GET_DATA2(*id), std::make_pair(card.cardname, card.name));

    eng::console::Capture capture;
    MemoryCardValues edited{"Mc'Donald's", "n'", "d'", "c3.png", "d", "b'"};
    EXPECT_TRUE(db.UPDATE_DATA2(*id, edited));
    EXPECT_TRUE(capture.contains("db -----------> Mc'Donald's"));
    // An id 100 above the newest belongs to no card. The statement itself runs without an error,
    // so false here means that no row was changed; deleting follows the same rule below.
    EXPECT_FALSE(db.UPDATE_DATA2(*second + 100, edited));  // no such card: nothing took
    rows = db.SHOW_DATA2();
    EXPECT_EQ(rows[0].card_name, edited.cardname);
    EXPECT_EQ(rows[0].cardimage, "c3.png");

    EXPECT_FALSE(db.DEL_DATA2(*second + 100));  // no such card
    EXPECT_EQ(db.SHOW_DATA2().size(), 2u);
    EXPECT_TRUE(db.DEL_DATA2(*id));
    rows = db.SHOW_DATA2();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, *second);
    // A card that is gone gives a pair of absent values, not an error, so a caller has to check
    // the values themselves.
    EXPECT_EQ(db.GET_DATA2(*id), std::make_pair(std::optional<std::string>{}, std::optional<std::string>{}));
}

TEST_F(DbTest, ACardTheFullDiskRefusesIsNotSavedAndTheDatabaseTakesTheNextOne) {
    Db db;
    ASSERT_TRUE(db.connect(file));
    const auto kept = db.SET_DATA2({"kept", "n", "d", "mk.png", "d", "1"});
    ASSERT_TRUE(kept);
    // SQLite does not set this limit below the pages already in use, so 1 means that the file may
    // not grow. This acts like a full disk without filling one.
    ASSERT_TRUE(db.EXEC("PRAGMA max_page_count = 1"));  // no page more than it has now
    // 50000 characters do not fit into the room left in the existing pages, while the short card
    // saved later does.
    const std::string large(50000, 'x');
    EXPECT_FALSE(db.SET_DATA2({"big", "n", large, "mk.png", "d", "2"}));
    // An update that does not fit must leave the old row whole: the card is still called "kept"
    // and described as "d" at the end.
    EXPECT_FALSE(db.UPDATE_DATA2(*kept, {"big", "n", large, "mk.png", "d", "2"}));
    // The refused save left no transaction open: a small card still goes in.
    EXPECT_TRUE(db.SET_DATA2({"small", "n", "d", "mk.png", "d", "3"}));
    const auto rows = db.SHOW_DATA2();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].card_name, "kept");
    EXPECT_EQ(rows[0].description, "d");
    EXPECT_EQ(rows[1].card_name, "small");
}

TEST_F(DbTest, ListAndExecNeverTakeOutsideNames) {
    Db db;
    ASSERT_TRUE(db.connect(file));
    db.SET_DATA("a", "1");
    // GET_LIST without arguments reads a table that is not there, which gives an empty list and no
    // failure.
    EXPECT_TRUE(db.GET_LIST().empty());  // the default table "book" does not exist
    EXPECT_EQ(db.GET_LIST("data", "key, value").size(), 1u);
    // Table and column names cannot be bound as parameters, so text that is more than a name is
    // turned down with an empty result. A plain list such as "key, value" passes.
    EXPECT_TRUE(db.GET_LIST("data; DROP TABLE data", "*").empty());
    EXPECT_TRUE(db.GET_LIST("data", "value FROM data; --").empty());
    EXPECT_EQ(db.GET_DATA("a"), "1");
    // An absent statement and one that SQLite cannot parse both give false.
    EXPECT_FALSE(db.EXEC(std::nullopt));
    EXPECT_FALSE(db.EXEC(std::string("NOT SQL")));
    // The values are bound to the question marks in order: "2" becomes the value and "a" selects
    // the row.
    EXPECT_TRUE(db.EXEC(std::string("UPDATE data SET value = ? WHERE key = ?"), {"2", "a"}));
    EXPECT_EQ(db.GET_DATA("a"), "2");
}

TEST_F(DbTest, DamagedFileIsMovedAsideAndAFreshOneMade) {
    const std::string junk = "this is not a database, but someone's notes\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Garbage, and a real database whose pages were overwritten behind its header.
    std::string damaged;
    {
        Db db;
        ASSERT_TRUE(db.connect(file));
        // 200 values of 100 characters make at least 20000 bytes, so the table fills several pages
        // and there is real content to overwrite.
        for (int i = 0; i < 200; ++i) db.SET_DATA("k" + std::to_string(i), std::string(100, 'v'));
        db.closeDB();
        // Read after closeDB(), when the database has been written out in full.
        std::ifstream in(file, std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(in), {});
        // An SQLite file starts with a header of 100 bytes. It is kept, so the file still looks
        // like a database, and everything behind it is overwritten. Checking the header alone
        // would therefore not notice this case.
        for (std::size_t i = 100; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 7);
    }
    for (const Case& c : {Case{"text", junk}, Case{"damaged pages", damaged}}) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case, so the file moved aside in the first one is not
        // there in the second.
        fs::remove_all(dir);
        fs::create_directories(dir);
        { std::ofstream(file, std::ios::binary) << c.bytes; }

        eng::console::Capture capture;
        Db db;
        EXPECT_TRUE(db.connect(file));
        // connect() reports success even though the old data is not in use. movedAside() is how a
        // caller learns of it and where the old file went.
        ASSERT_TRUE(db.movedAside());
        EXPECT_EQ(db.movedAside()->parent_path(), dir);
        EXPECT_NE(db.movedAside()->filename().string().find("data.db.corrupt-"), std::string::npos);
        EXPECT_TRUE(capture.contains("moved it to"));
        EXPECT_TRUE(capture.contains("DB Connect.."));
        std::ifstream kept(*db.movedAside(), std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(kept), {});
        // Compared byte for byte, as the damaged file has to be moved and not changed by the
        // attempt to open it.
        EXPECT_EQ(bytes, c.bytes);  // the old file is kept for recovery
        db.SET_DATA("lang", "th");
        EXPECT_EQ(db.GET_DATA("lang"), "th");
    }
}

TEST_F(DbTest, AFolderInThePlaceOfTheFileIsMovedAsideToo) {
    // A folder at the database's path cannot be opened as a file. It is moved as a whole, so what
    // is inside goes with it.
    fs::create_directories(file);
    std::ofstream(file / "keep.txt") << "x";
    Db db;
    EXPECT_TRUE(db.connect(file));
    ASSERT_TRUE(db.movedAside());
    EXPECT_TRUE(fs::exists(*db.movedAside() / "keep.txt"));
    db.SET_DATA("lang", "th");
    EXPECT_EQ(db.GET_DATA("lang"), "th");
}

TEST_F(DbTest, EmptyFileIsANewDatabase) {
    { std::ofstream(file, std::ios::binary); }
    Db db;
    EXPECT_TRUE(db.connect(file));
    // SQLite takes a file of zero bytes for a new database, so nothing is moved aside and the
    // tables are made in place.
    EXPECT_FALSE(db.movedAside());
    db.SET_DATA("first_load", "true");
    EXPECT_EQ(db.GET_DATA("first_load"), "true");
}

}  // namespace
}  // namespace velora

namespace velora {
namespace {

// Opens a file whose card table has no last_used column, then opens it once more. The first
// opening adds the column and keeps the cards; the second finds it there and adds nothing.
TEST_F(DbTest, AnOlderCardTableGainsTheAddedColumnsOnOpenAndKeepsItsCards) {
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        // The old table is made with SQLite directly, since Db would create it with today's
        // columns. The doubled apostrophe in the first name is SQL's way to write a single one.
        ASSERT_EQ(
            sqlite3_exec(raw,
                         "CREATE TABLE memory_card (id INTEGER PRIMARY KEY AUTOINCREMENT, cardname TEXT, "
                         "name TEXT, description TEXT, cardimage TEXT, cdate TEXT, barcode TEXT);"
                         "INSERT INTO memory_card (cardname, name, description, cardimage, cdate, barcode) "
                         "VALUES ('Tom''s', 'A', 'd', 'mk.png', 'วันที่ : 1', '111'), "
                         "('ร้าน', 'B', 'd', 'star.png', 'วันที่ : 2', '222');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(raw);
    }
    {
        eng::console::Capture capture;
        Db db;
        ASSERT_TRUE(db.connect(file));
        EXPECT_TRUE(capture.contains("DB: added column memory_card.last_used"));
        auto rows = db.SHOW_DATA2();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].card_name, std::optional<std::string>("Tom's"));
        EXPECT_EQ(rows[1].barcode, std::optional<std::string>("222"));
        // Cards from before the column existed read as 0, which sorts them below a card that has
        // been opened.
        EXPECT_EQ(rows[0].last_used, 0);
        // Each opening is the newest use; a card that is not there counts nothing.
        EXPECT_TRUE(db.markCardUsed(rows[1].id));
        EXPECT_TRUE(db.markCardUsed(rows[0].id));
        // No card has this id, so marking it reports false, as updating or deleting an unknown
        // card does.
        EXPECT_FALSE(db.markCardUsed(999));
        rows = db.SHOW_DATA2();
        // The two cards are marked one right after the other, yet the later mark must be strictly
        // greater. A value that can repeat between two quick calls, such as the time in whole
        // seconds, would not do.
        EXPECT_GT(rows[0].last_used, rows[1].last_used);
        EXPECT_GT(rows[1].last_used, 0);
    }
    eng::console::Capture capture;
    Db again;
    ASSERT_TRUE(again.connect(file));
    EXPECT_FALSE(capture.contains("DB: added column")) << "a database opened before is left as it is";
    // The mark is read through a new connection, so it was saved in the file and adding the column
    // did not reset it.
    EXPECT_GT(again.SHOW_DATA2()[0].last_used, 0);
}

}  // namespace
}  // namespace velora
