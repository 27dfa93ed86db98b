#include "wal_checkpointer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace store {

WalCheckpointer::WalCheckpointer(const std::string& path, std::mutex& writerMutex)
    : conn_(path), writerMutex_(writerMutex), thread_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void WalCheckpointer::watch(Connection& conn) {
    sqlite3_wal_hook(conn.raw(), &WalCheckpointer::onCommit, this);
}

// Commits run one at a time (every write transaction holds the writer mutex), so the
// frames reported here only shrink when the log started over.
int WalCheckpointer::onCommit(void* self, sqlite3* db, const char* schema, int frames) {
    auto* me = static_cast<WalCheckpointer*>(self);
    int before = me->logFrames_.exchange(frames);
    if (frames < before) me->copiedFrames_.store(0);
    int copied = me->copiedFrames_.load();
    if (frames >= kHardFrames) {
        // The thread has not had its turn (a loaded machine): the committing writer, which
        // holds the write lock, copies the log back itself, as SQLite's own automatic
        // checkpoint would, so that the next commit can start the log over.
        int logFrames = 0, nowCopied = 0;
        if (sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &nowCopied) ==
            SQLITE_OK)
            me->copiedFrames_.store(nowCopied);
        return SQLITE_OK;
    }
    if (frames - copied >= kFramesPerCheckpoint && before - copied < kFramesPerCheckpoint) {
        std::lock_guard lock(me->mutex_);  // so the wake cannot fall between the thread's check and its wait
        me->wake_.notify_one();
    }
    return SQLITE_OK;
}

int WalCheckpointer::uncopiedFrames() const { return std::max(0, logFrames_.load() - copiedFrames_.load()); }

void WalCheckpointer::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::seconds(kIdleSeconds),
                       [this] { return stopping_ || uncopiedFrames() >= kFramesPerCheckpoint; });
        if (uncopiedFrames() == 0) continue;
        lock.unlock();
        checkpoint();
        if (logFrames_.load() >= kMostFrames) {
            std::lock_guard noWriters(writerMutex_);
            checkpoint();
        }
        lock.lock();
    }
    lock.unlock();
    checkpoint();
}

// A passive checkpoint never takes SQLite's write lock: requests go on committing into the
// log while it copies and flushes.
void WalCheckpointer::checkpoint() {
    int logFrames = 0, copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(conn_.raw(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc != SQLITE_OK) {
        if (rc != SQLITE_BUSY)
            std::fprintf(stderr, "velora-store: checkpoint: %s\n", sqlite3_errmsg(conn_.raw()));
        return;
    }
    // Unless the log started over meanwhile, the frames up to `copied` are in the file now.
    if (logFrames_.load() >= copied) copiedFrames_.store(copied);
}

}  // namespace store
