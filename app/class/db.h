// `class.db`: the phone's SQLite database "data.db" — the key/value table `data` (language,
// first-start mark, session keys) and the memory cards. Every value reaches SQLite as a
// bound parameter and comes back as text. No operation throws or reports errors: a failed
// statement changes nothing and a read gives absent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/form_body.h"

struct sqlite3;

namespace velora {

struct MemoryCardRow {
    std::int64_t id = 0;
    std::optional<std::string> card_name;  // column `cardname`
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> cardimage;
    std::optional<std::string> cdate;
    std::optional<std::string> barcode;
    // The place of the card's last opening in this phone's order of openings (0: never
    // opened); the list's "recently used first" order.
    std::int64_t last_used = 0;
    // The symbology of `barcode` as the scanner read it; absent or empty: Code 39.
    std::optional<std::string> barcode_format;
};

// The values of a memory card, as the card form fills them.
struct MemoryCardValues {
    std::optional<std::string> cardname, name, description, cardimage, cdate, barcode;
    std::optional<std::string> barcode_format;  // the symbology the number was scanned in
};

class Db {
public:
    Db() = default;
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Opens (or creates) the file and runs the schema; writes "DB Connect..". A file that
    // SQLite cannot use as a database is moved aside (not deleted) with a console line, and
    // a fresh one is made. Returns false only when not even a fresh file could be made; the
    // database then lives in memory for this run.
    bool connect(const std::filesystem::path& file);
    bool isOpen() const { return db_ != nullptr; }
    // Where a corrupt file was moved at connect, if that happened.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

    // Key/value table. A number is stored as its plain decimal text; an absent value
    // leaves the key reading as absent.
    void SET_DATA(std::string_view key, const FieldValue& value);
    std::optional<std::string> GET_DATA(std::string_view key);
    void DEL_DATA(std::string_view key);
    void SHOW_DATA();  // console: key " - " value

    // Memory cards live only here, so each change is one transaction that reaches the disk
    // before it returns: a card is written whole or not at all (a kill, a full disk), and
    // no other card is touched. SET_DATA2 returns the id the database gave the card, or
    // nothing when the card could not be saved; UPDATE_DATA2 and DEL_DATA2 answer whether
    // they changed exactly that card.
    std::optional<std::int64_t> SET_DATA2(const MemoryCardValues& card);
    bool UPDATE_DATA2(std::int64_t id, const MemoryCardValues& card);
    std::pair<std::optional<std::string>, std::optional<std::string>> GET_DATA2(std::int64_t id);
    bool DEL_DATA2(std::int64_t id);
    std::vector<MemoryCardRow> SHOW_DATA2();
    // Counts an opening of the card's view: the card becomes the most recently used one.
    bool markCardUsed(std::int64_t id);

    // Every card with every column the table has but `id` and `last_used` (which belong to
    // this phone), in ascending `id`, each a record of texts (null for no value).
    std::vector<nlohmann::json> exportCards();
    // Adds, in one transaction, the cards that are not here already (same `cardname`, `name`
    // and `barcode`, also among the cards given). A card's fields that are not columns of
    // the table are left out; `id` and `last_used` are never taken. The number of cards
    // added and of those skipped, or nothing (and no change at all) when a statement failed.
    struct ImportCount {
        int added = 0, skipped = 0;
    };
    std::optional<ImportCount> importCards(const std::vector<nlohmann::json>& cards);

    // Rows of a SELECT over `table` (an existing table) and `columns` ("*" or a comma list
    // of its column names), each row a record of texts. The condition is program text with
    // "?" placeholders for `params`; outside values go only into `params`. A table or
    // column that does not exist gives no rows.
    std::vector<nlohmann::json> GET_LIST(std::string_view table = "book", std::string_view columns = "*",
                                         std::string_view condition = " 1 = 1",
                                         const std::vector<std::string>& params = {});
    // Runs one statement of the program's own, values bound to "?" placeholders; an absent
    // statement (or one that fails) gives false.
    bool EXEC(const std::optional<std::string>& statement, const std::vector<std::string>& params = {});

    // Closes the database and writes "DB Closed" (once).
    void closeDB();

private:
    // SQLite result codes; SQLITE_CORRUPT also when the integrity check finds damage.
    int open(const std::filesystem::path& file);
    int createSchema();
    // Gives tables made by an older app the columns added since (see kAddedColumns), with
    // a console line for those of `existingTables` (made before this launch).
    int addMissingColumns(const std::vector<std::string>& existingTables);
    std::vector<std::string> columnsOf(std::string_view table);
    void closeHandle();
    // Runs `change` inside BEGIN IMMEDIATE ... COMMIT; rolls back when it or the commit fails.
    template <class Change>
    bool inTransaction(Change&& change);

    sqlite3* db_ = nullptr;
    std::optional<std::filesystem::path> movedAside_;
};

}  // namespace velora
