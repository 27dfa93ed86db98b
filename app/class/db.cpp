/*
 * Keeps key/value settings and saved cards in one SQLite database, and creates the library tables
 * beside them. Connecting opens the file, checks it, creates missing tables and then adds missing
 * columns; an unusable file is renamed and replaced, and when no file can be opened a database in
 * memory takes its place. Queries go through a small statement wrapper that numbers its parameters
 * by itself, and the card methods that write wrap their work in a transaction. Connect first:
 * without a handle, writes fail and reads come back empty.
 */
#include "class/db.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include <sqlite3.h>

#include "engine/console.h"

namespace velora {
namespace {

namespace fs = std::filesystem;

// One prepared statement with its bound values; finalized when it goes out of scope.
class Statement {
public:
    // A null handle or SQL that does not compile leaves stmt_ null. Binding then does nothing and
    // step() returns SQLITE_MISUSE, so callers can chain calls and test the outcome once. The
    // column readers are meant for use after step() has returned SQLITE_ROW.
    Statement(sqlite3* db, std::string_view sql) {
        if (db &&
            sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
            eng::console::print(std::string("DB error: ") + sqlite3_errmsg(db));
            stmt_ = nullptr;
        }
    }
    // sqlite3_finalize accepts null, so a statement that failed to compile needs no special case.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }

    Statement& bind(const std::optional<std::string>& text) {
        // SQLite numbers parameters from 1, so the counter is raised before use: the first bind()
        // fills the first question mark, the second bind() the next. Calls must follow the order
        // of the marks in the SQL.
        ++index_;
        if (!stmt_) return *this;
        // SQLITE_TRANSIENT makes SQLite take its own copy. The string_view overload needs that,
        // since it passes a temporary string that is gone before step() runs.
        if (text)
            sqlite3_bind_text(stmt_, index_, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt_, index_);
        return *this;
    }
    Statement& bind(std::string_view text) { return bind(std::optional<std::string>(std::string(text))); }
    Statement& bind(std::int64_t n) {
        ++index_;
        if (stmt_) sqlite3_bind_int64(stmt_, index_, n);
        return *this;
    }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }
    // For statements whose rows do not matter: a returned row counts as success just like
    // completion. A statement that failed to compile was already reported by the constructor, so
    // it is not logged again here.
    bool run() {
        int rc = step();
        if (rc != SQLITE_DONE && rc != SQLITE_ROW && stmt_)
            eng::console::print(std::string("DB error: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

    // NULL becomes nullopt while empty text stays an empty string. Other types come back in
    // SQLite's text form, so an integer 42 reads as "42".
    std::optional<std::string> text(int column) const {
        if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        // The length has to be asked for after sqlite3_column_text, because that call may convert
        // the value and change its size.
        int n = sqlite3_column_bytes(stmt_, column);
        return std::string(p ? p : "", static_cast<std::size_t>(n));
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    int columns() const { return sqlite3_column_count(stmt_); }
    std::string columnName(int column) const { return sqlite3_column_name(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int index_ = 0;
};

// IF NOT EXISTS lets these run at every open. A table that is already there is left as it is, even
// if its columns differ from the ones listed here.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS data (key PRIMARY KEY, value)",
    "CREATE TABLE IF NOT EXISTS library (master_id INTEGER PRIMARY KEY, content_type TEXT, "
    "cat_id INTEGER, is_pack TEXT DEFAULT 'N', title TEXT, description TEXT, image_name TEXT, "
    "create_on TEXT, speaker TEXT DEFAULT '-')",
    "CREATE TABLE IF NOT EXISTS library_file (file_id INTEGER PRIMARY KEY, master_id INTEGER, "
    "file_size TEXT, title TEXT, file_name TEXT, view_count INTEGER DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS library_video (id INTEGER PRIMARY KEY, title TEXT, "
    "description TEXT, cover_image TEXT, url TEXT, dtime TEXT)",
    "CREATE TABLE IF NOT EXISTS memory_card (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "cardname TEXT, name TEXT, description TEXT, cardimage TEXT, cdate TEXT, barcode TEXT)",
};

// Columns added to tables after the app first shipped, in the order they came. A database
// made by an older app gains the missing ones when it is opened (ALTER TABLE ADD COLUMN, so
// its rows keep their values and take the column's default); a new one gets them the same
// way, right after the CREATE TABLE above. Add a column here, never to kSchema.
struct AddedColumn {
    const char* table;
    const char* column;
    // Pasted after the column name in ALTER TABLE. SQLite accepts a NOT NULL column there only
    // with a default that is not NULL, as existing rows need a value.
    const char* declaration;
};
constexpr AddedColumn kAddedColumns[] = {
    {"memory_card", "last_used", "INTEGER NOT NULL DEFAULT 0"},
    // The symbology the scanner read the card's number in ("ean13", "qr", ...); empty or
    // NULL: Code 39, the barcode cards were drawn in before.
    {"memory_card", "barcode_format", "TEXT"},
};

bool isUnusableFile(int rc) {
    // Extended result codes carry the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xFF is 11, SQLITE_CORRUPT.
    rc &= 0xFF;
    // Codes such as SQLITE_BUSY or SQLITE_IOERR give false, so a file that is merely locked or
    // hard to read at the moment is not renamed by connect().
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_CANTOPEN;
}

// A name beside `file` that does not exist yet: data.db.corrupt-20240131-101500[-N].
fs::path asideName(const fs::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path base = file;
    base += std::string(".corrupt-") + stamp;
    fs::path candidate = base;
    std::error_code ec;
    // The plain stamped name is tried first, then the same name with -2, -3 and so on, which
    // matters when two files are set aside within one second. An error from exists() reads as
    // false and ends the search.
    for (int n = 2; fs::exists(candidate, ec); ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

// Accepts ASCII letters, digits and underscores with no leading digit: "memory_card" passes, "2x"
// and "a b" do not. GET_LIST relies on this before it writes a table name into SQL.
bool isIdentifier(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return !(s[0] >= '0' && s[0] <= '9');
}

// Strips spaces and tabs at both ends; for " id " b is 1 and e is 2, so two characters from
// position 1 remain. Text made of nothing else gives an empty string.
std::string trim(std::string_view s) {
    auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// A card's seven columns, in the order the card statements name them.
Statement& bindCard(Statement& s, const MemoryCardValues& c) {
    // Returns the statement so that a caller can go on binding: UPDATE_DATA2 adds the id as the
    // eighth parameter.
    return s.bind(c.cardname)
        .bind(c.name)
        .bind(c.description)
        .bind(c.cardimage)
        .bind(c.cdate)
        .bind(c.barcode)
        .bind(c.barcode_format);
}

}  // namespace

Db::~Db() { closeHandle(); }

int Db::open(const fs::path& file) {
    closeHandle();
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed like
        // any other.
        closeHandle();
        return rc;
    }
    // Wait up to a second for another connection's lock before giving up with SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 1000);
    // A rollback journal synced on every commit: a commit that returned is on the disk, and
    // a commit cut short by a kill or a full disk is rolled back on the next open.
    for (const char* pragma : {"PRAGMA journal_mode = DELETE", "PRAGMA synchronous = FULL"}) {
        // The step result is not looked at here; a file that is no database is reported by
        // createSchema, whose code open() returns.
        Statement s(db_, pragma);
        s.step();
    }
    return createSchema();
}

void Db::closeHandle() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int Db::createSchema() {
    // Reading the schema is what tells a database from some other file.
    {
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok()) return sqlite3_errcode(db_);
        int rc = check.step();
        if (rc != SQLITE_ROW) return rc;
        // A sound file answers with the single row "ok"; other text describes damage. Returning
        // SQLITE_CORRUPT for it is what leads connect() to move the file aside.
        if (check.text(0) != std::optional<std::string>("ok")) return SQLITE_CORRUPT;
    }
    // The tables an earlier launch made: gaining a column is worth a console line there.
    std::vector<std::string> existing;
    {
        // Read before the CREATE statements run. Afterwards a table made just now would look like
        // an old one, and its added columns would be announced on a fresh install.
        Statement tables(db_, "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (tables.step() == SQLITE_ROW) existing.push_back(tables.text(0).value_or(""));
    }
    for (const char* sql : kSchema) {
        Statement create(db_, sql);
        if (!create.ok()) return sqlite3_errcode(db_);
        int rc = create.step();
        if (rc != SQLITE_DONE) return rc;
    }
    return addMissingColumns(existing);
}

std::vector<std::string> Db::columnsOf(std::string_view table) {
    std::vector<std::string> names;
    Statement info(db_, "SELECT name FROM pragma_table_info(?)");
    info.bind(table);
    while (info.step() == SQLITE_ROW) names.push_back(info.text(0).value_or(""));
    return names;
}

// Safe to repeat, since a column that is present is skipped. A memory_card table with neither
// added column gets both: its rows then hold last_used 0 and a NULL barcode_format. The first
// failure ends the loop and its code goes back through open() to connect().
int Db::addMissingColumns(const std::vector<std::string>& existingTables) {
    for (const AddedColumn& added : kAddedColumns) {
        const auto have = columnsOf(added.table);
        if (std::find(have.begin(), have.end(), added.column) != have.end()) continue;
        const std::string sql = std::string("ALTER TABLE ") + added.table + " ADD COLUMN " + added.column +
                                " " + added.declaration;
        Statement alter(db_, sql);
        if (!alter.ok()) return sqlite3_errcode(db_);
        int rc = alter.step();
        if (rc != SQLITE_DONE) return rc;
        if (std::find(existingTables.begin(), existingTables.end(), added.table) != existingTables.end())
            eng::console::print(std::string("DB: added column ") + added.table + "." + added.column);
    }
    return SQLITE_OK;
}

// True means the data is in the file, which may be a new one; movedAside_ then holds the old
// file's new path. False means the data lives in memory and is lost when the handle closes.
bool Db::connect(const fs::path& file) {
    movedAside_.reset();
    int rc = open(file);
    std::error_code ec;
    // symlink_status looks at a link itself, so a link whose target is gone still counts as
    // something to move. If nothing exists at the path, for instance because its folder is
    // missing, there is nothing to rename and the fallback below takes over.
    if (rc != SQLITE_OK && isUnusableFile(rc) && fs::exists(fs::symlink_status(file, ec))) {
        // Not a database we can use (another file, a damaged one, a folder): keep it for
        // recovery under a new name and start afresh.
        closeHandle();
        // The handle had to be closed before the rename, because open() leaves it in place when
        // createSchema fails.
        fs::path aside = asideName(file);
        fs::rename(file, aside, ec);
        if (!ec) {
            movedAside_ = aside;
            // These belong to the old file. Left behind, a journal could be applied by SQLite to
            // the new database of the same name; moved under the matching name, it stays usable
            // for recovering the old one.
            for (const char* suffix : {"-journal", "-wal", "-shm"}) {
                fs::path companion = file;
                companion += suffix;
                fs::path companionAside = aside;
                companionAside += suffix;
                std::error_code ignored;
                if (fs::exists(companion, ignored)) fs::rename(companion, companionAside, ignored);
            }
            eng::console::print("DB file " + file.string() + " is not a usable database; moved it to " +
                                aside.string() + " and started a new one");
            // This result replaces the first one, so a second failure still ends in the in-memory
            // fallback.
            rc = open(file);
        } else {
            eng::console::print("DB file " + file.string() +
                                " is not a usable database and could not be moved aside: " + ec.message());
        }
    }
    if (rc != SQLITE_OK) {
        eng::console::print("DB error: could not open " + file.string() + " (" + sqlite3_errstr(rc) +
                            "); keeping data in memory for this run");
        open(":memory:");
        eng::console::print("DB Connect..");
        return false;
    }
    eng::console::print("DB Connect..");
    return true;
}

// A value without wire text deletes the key, so storing "nothing" and having no entry look the
// same to GET_DATA. Otherwise the primary key on key makes INSERT OR REPLACE overwrite the earlier
// row.
void Db::SET_DATA(std::string_view key, const FieldValue& value) {
    auto text = value.wireText();
    if (!text) {
        DEL_DATA(key);
        return;
    }
    Statement s(db_, "INSERT OR REPLACE INTO data (key, value) VALUES (?, ?)");
    s.bind(key).bind(text).run();
}

// Returns nullopt for a missing key, a stored NULL and a failed query alike.
std::optional<std::string> Db::GET_DATA(std::string_view key) {
    Statement s(db_, "SELECT value FROM data WHERE key = ?");
    s.bind(key);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return s.text(0);
}

void Db::DEL_DATA(std::string_view key) {
    Statement s(db_, "DELETE FROM data WHERE key = ?");
    s.bind(key).run();
}

void Db::SHOW_DATA() {
    Statement s(db_, "SELECT key, value FROM data");
    while (s.step() == SQLITE_ROW)
        eng::console::print(s.text(0).value_or("") + " - " + s.text(1).value_or(""));
}

// Runs change between BEGIN IMMEDIATE and COMMIT, and returns true once the commit has succeeded;
// a false from change rolls everything back. IMMEDIATE takes the write lock up front, so a busy
// database is noticed before change runs. Calls cannot be nested, because SQLite refuses a BEGIN
// inside an open transaction. The autocommit test skips ROLLBACK where SQLite has already rolled
// back by itself.
template <class Change>
bool Db::inTransaction(Change&& change) {
    if (!db_) return false;
    if (!Statement(db_, "BEGIN IMMEDIATE").run()) return false;
    if (change() && Statement(db_, "COMMIT").run()) return true;
    // A failed COMMIT (SQLITE_FULL, an I/O error) may leave the transaction open.
    if (!sqlite3_get_autocommit(db_)) Statement(db_, "ROLLBACK").run();
    return false;
}

std::optional<std::int64_t> Db::SET_DATA2(const MemoryCardValues& c) {
    std::optional<std::int64_t> id;
    bool saved = inTransaction([&] {
        Statement s(db_,
                    "INSERT INTO memory_card (cardname, name, description, cardimage, cdate, barcode, "
                    "barcode_format) VALUES (?, ?, ?, ?, ?, ?, ?)");
        bindCard(s, c);
        if (!s.run()) return false;
        // The id column is an INTEGER PRIMARY KEY and therefore the rowid itself. It is read
        // before the commit, so it is handed out further down only if the commit succeeds.
        id = sqlite3_last_insert_rowid(db_);
        return true;
    });
    if (!saved) return std::nullopt;
    return id;
}

bool Db::UPDATE_DATA2(std::int64_t id, const MemoryCardValues& c) {
    auto show = [](const std::optional<std::string>& v) {
        eng::console::print("db -----------> " + v.value_or(""));
    };
    eng::console::print("db -----------> " + std::to_string(id));
    show(c.cardname);
    show(c.name);
    show(c.description);
    show(c.cardimage);
    show(c.cdate);
    show(c.barcode);
    return inTransaction([&] {
        Statement s(db_,
                    "UPDATE memory_card SET cardname = ?, name = ?, description = ?, cardimage = ?, "
                    "cdate = ?, barcode = ?, barcode_format = ? WHERE id = ?");
        bindCard(s, c).bind(id);
        // An id matches one row or none, and SQLite counts a matched row even when its values stay
        // the same. Zero thus means there is no such card, and the method returns false.
        return s.run() && sqlite3_changes(db_) == 1;
    });
}

// A missing card gives two empty optionals, the same as a card whose two names are both NULL.
std::pair<std::optional<std::string>, std::optional<std::string>> Db::GET_DATA2(std::int64_t id) {
    Statement s(db_, "SELECT cardname, name FROM memory_card WHERE id = ?");
    s.bind(id);
    if (s.step() != SQLITE_ROW) return {};
    return {s.text(0), s.text(1)};
}

bool Db::DEL_DATA2(std::int64_t id) {
    return inTransaction([&] {
        Statement s(db_, "DELETE FROM memory_card WHERE id = ?");
        s.bind(id);
        return s.run() && sqlite3_changes(db_) == 1;
    });
}

std::vector<MemoryCardRow> Db::SHOW_DATA2() {
    std::vector<MemoryCardRow> rows;
    Statement s(
        db_,
        "SELECT id, cardname, name, description, cardimage, cdate, barcode, last_used, barcode_format "
        "FROM memory_card "
        "ORDER BY id ASC");
    while (s.step() == SQLITE_ROW) {
        // The numbers are positions in the SELECT list above, so a column inserted there shifts
        // the ones after it.
        MemoryCardRow r;
        r.id = s.integer(0);
        r.card_name = s.text(1);
        r.name = s.text(2);
        r.description = s.text(3);
        r.cardimage = s.text(4);
        r.cdate = s.text(5);
        r.barcode = s.text(6);
        r.last_used = s.integer(7);
        r.barcode_format = s.text(8);
        rows.push_back(std::move(r));
    }
    return rows;
}

// last_used is a counter, not a time: with cards at 0, 3 and 5, marking the first sets it to 6,
// and the highest number is the card used last. This keeps the order independent of the phone's
// clock.
bool Db::markCardUsed(std::int64_t id) {
    return inTransaction([&] {
        Statement s(
            db_,
            "UPDATE memory_card SET last_used = (SELECT COALESCE(MAX(last_used), 0) + 1 FROM memory_card) "
            "WHERE id = ?");
        s.bind(id);
        return s.run() && sqlite3_changes(db_) == 1;
    });
}

namespace {
// Both values have meaning only within this database. Export leaves them out and import ignores
// them, so an imported card gets a fresh id and last_used 0.
bool isPhoneOwnColumn(std::string_view column) { return column == "id" || column == "last_used"; }
}  // namespace

std::vector<nlohmann::json> Db::exportCards() {
    std::vector<nlohmann::json> cards;
    // Selecting * lets a column added through kAddedColumns reach the export without a change
    // here.
    Statement s(db_, "SELECT * FROM memory_card ORDER BY id ASC");
    while (s.ok() && s.step() == SQLITE_ROW) {
        nlohmann::json card = nlohmann::json::object();
        for (int c = 0; c < s.columns(); ++c) {
            const std::string column = s.columnName(c);
            if (isPhoneOwnColumn(column)) continue;
            auto v = s.text(c);
            card[column] = v ? nlohmann::json(*v) : nlohmann::json();
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

// All or nothing: an entry that is not an object, or a failed statement, rolls back the cards
// inserted before it and returns nullopt. Keys that are not columns of the table are ignored.
std::optional<Db::ImportCount> Db::importCards(const std::vector<nlohmann::json>& cards) {
    std::vector<std::string> columns;
    for (auto& column : columnsOf("memory_card"))
        if (!isPhoneOwnColumn(column)) columns.push_back(column);
    // A missing key and a value that is not a string both become nullopt and are bound as NULL; a
    // number is not converted.
    auto field = [](const nlohmann::json& card, const std::string& key) -> std::optional<std::string> {
        auto it = card.find(key);
        if (it == card.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    ImportCount count;
    bool done = inTransaction([&] {
        for (const auto& card : cards) {
            if (!card.is_object()) return false;
            // IS treats two NULLs as equal where = would not, so cards without a barcode are
            // recognised as well. The lookup sees rows inserted earlier in this transaction: two
            // identical new cards in the list give added 1 and skipped 1.
            Statement same(
                db_, "SELECT 1 FROM memory_card WHERE cardname IS ? AND name IS ? AND barcode IS ? LIMIT 1");
            same.bind(field(card, "cardname")).bind(field(card, "name")).bind(field(card, "barcode"));
            int rc = same.step();
            if (rc == SQLITE_ROW) {
                ++count.skipped;
                continue;
            }
            if (rc != SQLITE_DONE) return false;
            // Names cannot be bound: only the table's own column names go into the text.
            std::string names, marks;
            std::vector<std::optional<std::string>> values;
            for (const auto& column : columns) {
                // Leaving an absent column out of the INSERT lets the table's default apply,
                // whereas binding NULL would override it.
                if (!card.contains(column)) continue;
                // Names, marks and values grow in step: a card with cardname and barcode gives two
                // quoted names, "?, ?" and two values in the same order.
                names += (names.empty() ? "\"" : ", \"") + column + "\"";
                marks += marks.empty() ? "?" : ", ?";
                values.push_back(field(card, column));
            }
            if (names.empty()) return false;
            Statement insert(db_, "INSERT INTO memory_card (" + names + ") VALUES (" + marks + ")");
            for (const auto& v : values) insert.bind(v);
            if (!insert.run()) return false;
            ++count.added;
        }
        return true;
    });
    if (!done) return std::nullopt;
    return count;
}

// The condition goes into the SQL as written, with its question marks filled from params in order;
// it cannot be empty, so a caller wanting the whole table passes something like "1". Params are
// bound as text, and SQLite converts "5" when it is compared with an INTEGER column. Bad names and
// failed queries give an empty list.
std::vector<nlohmann::json> Db::GET_LIST(std::string_view table, std::string_view columns,
                                         std::string_view condition, const std::vector<std::string>& params) {
    std::vector<nlohmann::json> rows;
    if (!isIdentifier(table)) return rows;
    // Names cannot be bound, so they must be names the table really has.
    std::vector<std::string> known;
    {
        Statement info(db_, "SELECT name FROM pragma_table_info(?)");
        info.bind(table);
        while (info.step() == SQLITE_ROW) known.push_back(info.text(0).value_or(""));
    }
    if (known.empty()) return rows;
    std::string select;
    if (trim(columns) == "*") {
        select = "*";
    } else {
        std::string_view rest = columns;
        while (true) {
            // For "id, name" the comma is at 2, giving "id" and then " name", which is trimmed.
            // Without a further comma, substr up to npos takes the remainder. One unknown name, or
            // the empty one after a trailing comma, makes the whole result empty.
            auto comma = rest.find(',');
            std::string name = trim(rest.substr(0, comma));
            bool found = false;
            for (const auto& k : known) found = found || k == name;
            if (!found) return rows;
            if (!select.empty()) select += ", ";
            select += "\"" + name + "\"";
            if (comma == std::string_view::npos) break;
            rest = rest.substr(comma + 1);
        }
    }
    std::string sql =
        "SELECT " + select + " FROM \"" + std::string(table) + "\" WHERE " + std::string(condition);
    Statement s(db_, sql);
    for (const auto& p : params) s.bind(std::string_view(p));
    while (s.ok() && s.step() == SQLITE_ROW) {
        nlohmann::json row = nlohmann::json::object();
        for (int c = 0; c < s.columns(); ++c) {
            auto v = s.text(c);
            row[s.columnName(c)] = v ? nlohmann::json(*v) : nlohmann::json();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// SQLite compiles the first statement of the text, so whatever follows its semicolon is not run.
// Rows it returns are dropped, and true means that the first step succeeded.
bool Db::EXEC(const std::optional<std::string>& statement, const std::vector<std::string>& params) {
    if (!statement) return false;
    Statement s(db_, *statement);
    if (!s.ok()) return false;
    for (const auto& p : params) s.bind(std::string_view(p));
    return s.run();
}

// A second call does nothing and prints nothing.
void Db::closeDB() {
    if (!db_) return;
    closeHandle();
    eng::console::print("DB Closed");
}

}  // namespace velora
