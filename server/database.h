// Thin SQLite layer of the store service: connections, prepared statements with bound
// parameters, a pool of connections shared by the HTTP worker threads, and write
// transactions that are serialised across those threads.
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// Thrown for SQLite failures; the web service turns it into a "fail" record.
struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t number);
    Statement& bind(int index, int number) { return bind(index, static_cast<std::int64_t>(number)); }
    Statement& bind(int index, double number);
    Statement& bindNull(int index);

    // Advances to the next row; false when the statement is done.
    bool step();
    void reset();

    std::string text(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Connection {
public:
    explicit Connection(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(std::string_view sql);
    // A statement prepared once per connection and reset before each use.
    Statement& prepare(std::string_view sql);
    // Ends every cached statement so no read snapshot outlives the request that took it.
    void resetAll();
    std::int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
    int changes() const { return sqlite3_changes(db_); }
    sqlite3* raw() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::vector<std::pair<std::string, std::unique_ptr<Statement>>> cache_;
};

class Pool;

// A connection borrowed from the pool for the length of one request.
class Lease {
public:
    Lease(Pool& pool, std::unique_ptr<Connection> conn) : pool_(&pool), conn_(std::move(conn)) {}
    Lease(Lease&& other) noexcept = default;
    ~Lease();
    Connection& operator*() const { return *conn_; }
    Connection* operator->() const { return conn_.get(); }

private:
    Pool* pool_;
    std::unique_ptr<Connection> conn_;
};

class WalCheckpointer;

class Pool {
public:
    Pool(std::string path, int size);
    ~Pool();
    Lease acquire();
    // Held by every write transaction so writers never wait on SQLite's lock.
    std::mutex& writerMutex() { return writer_; }
    const std::string& path() const { return path_; }

private:
    friend class Lease;
    void giveBack(std::unique_ptr<Connection> conn);

    std::string path_;
    std::mutex writer_;
    std::unique_ptr<WalCheckpointer> checkpointer_;  // outlives the connections it watches
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

// One BEGIN IMMEDIATE ... COMMIT; rolls back unless commit() was reached. The write lock is
// held from the start until the commit (or the rollback).
class WriteTransaction {
public:
    WriteTransaction(Pool& pool, Connection& conn);
    ~WriteTransaction();
    void commit();

private:
    std::unique_lock<std::mutex> lock_;
    Connection& conn_;
    bool done_ = false;
};

}  // namespace store
