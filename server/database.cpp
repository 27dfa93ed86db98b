/*
 * Runs the service's SQL over a fixed set of SQLite connections. A request takes a Lease from the
 * Pool, and its Connection compiles each SQL text once and hands the same Statement out again
 * later. Writers queue on the pool's mutex through WriteTransaction, while WAL mode lets readers
 * carry on beside them. Statements are reset when a lease ends and at both ends of a transaction,
 * because an unfinished read would keep its old snapshot open.
 */
#include "database.h"

#include "wal_checkpointer.h"

namespace store {

namespace {
// Call this straight after the failing call: SQLite keeps only the latest error message of a
// connection.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}
}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        fail(db_, "prepare");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary such as nowText() may be
// bound. Parameters count from 1.
Statement& Statement::bind(int index, std::string_view text) {
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
    if (sqlite3_bind_int64(stmt_, index, number) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Statement& Statement::bind(int index, double number) {
    if (sqlite3_bind_double(stmt_, index, number) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

// False means finished, not failed: constraint and lock errors throw.
bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
}

// Clearing the bindings makes a forgotten parameter NULL instead of the last caller's value.
void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

// NULL reads as ""; use isNull where the difference matters. The copy outlives the next step or
// reset, which SQLite's pointer does not.
std::string Statement::text(int column) const {
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    if (!p) return {};
    return std::string(reinterpret_cast<const char*>(p),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }
bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Connection::Connection(const std::string& path) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError("open " + path + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 5000);
    try {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        // SQLite keeps this setting per connection, so each one must turn it on.
        exec("PRAGMA foreign_keys=ON");
    } catch (...) {
        // A damaged file fails here; no destructor runs for a constructor that throws.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Connection::~Connection() {
    // Statements go first, since sqlite3_close refuses to close a connection that still has some.
    cache_.clear();
    sqlite3_close(db_);
}

void Connection::exec(std::string_view sql) {
    std::string copy(sql);
    char* err = nullptr;
    if (sqlite3_exec(db_, copy.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DbError("exec: " + msg);
    }
}

// The key is the exact SQL text, so keep values in parameters or the cache grows. Asking again for
// the same text resets the statement an earlier caller may still be reading.
Statement& Connection::prepare(std::string_view sql) {
    for (auto& [text, stmt] : cache_) {
        if (text == sql) {
            stmt->reset();
            return *stmt;
        }
    }
    cache_.emplace_back(std::string(sql), std::make_unique<Statement>(db_, sql));
    return *cache_.back().second;
}

void Connection::resetAll() {
    for (auto& entry : cache_) entry.second->reset();
}

Lease::~Lease() {
    // A moved-from lease holds no connection and gives nothing back.
    if (!conn_) return;
    conn_->resetAll();
    pool_->giveBack(std::move(conn_));
}

Pool::Pool(std::string path, int size) : path_(std::move(path)) {
    for (int i = 0; i < size; ++i) idle_.push_back(std::make_unique<Connection>(path_));
    checkpointer_ = std::make_unique<WalCheckpointer>(path_, writer_);
    for (auto& conn : idle_) checkpointer_->watch(*conn);
}

Pool::~Pool() = default;

// Waits without a time limit, so a thread that already holds a lease should not ask for another.
Lease Pool::acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return !idle_.empty(); });
    auto conn = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(conn));
}

void Pool::giveBack(std::unique_ptr<Connection> conn) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(conn));
    }
    available_.notify_one();
}

// Takes the mutex before SQLite's write lock; neither can be taken twice, so transactions must not
// nest. The reset also drops bindings made earlier on this connection.
WriteTransaction::WriteTransaction(Pool& pool, Connection& conn) : lock_(pool.writerMutex()), conn_(conn) {
    conn_.resetAll();
    conn_.exec("BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction() {
    if (!done_) {
        conn_.resetAll();
        try {
            conn_.exec("ROLLBACK");
        } catch (const DbError&) {
        }
    }
}

// Copy results out before calling this, as the reset ends open rows. If COMMIT throws, done_ stays
// false and the destructor rolls back.
void WriteTransaction::commit() {
    conn_.resetAll();
    conn_.exec("COMMIT");
    done_ = true;
    lock_.unlock();  // the next writer need not wait while this request builds its reply
}

}  // namespace store
