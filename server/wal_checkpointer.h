// Copies the database's write-ahead log back into the database file on a thread of its
// own, so that requests do not wait for the disk flushes a checkpoint makes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "database.h"

namespace store {

class WalCheckpointer {
public:
    // Opens a connection of its own to the database file and starts the thread.
    // `writerMutex` is the lock every write transaction holds.
    WalCheckpointer(const std::string& path, std::mutex& writerMutex);
    // Stops the thread after one last checkpoint.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // From now on the connection's commits leave checkpointing to this thread instead of
    // running it inside the commit, while the committing request holds the write lock and
    // every other writer waits behind it.
    void watch(Connection& conn);

    // A log of this many frames is copied back at once; a shorter one after kIdleSeconds,
    // so that a quiet store's commits reach the database file too.
    static constexpr int kFramesPerCheckpoint = 1000;
    static constexpr int kIdleSeconds = 1;
    // The log starts over only when it was copied back whole, and writers that never pause
    // keep adding to it while a checkpoint runs. Past this length one checkpoint holds the
    // write lock so that the log can start over: a rare pause instead of a log that grows
    // without end.
    static constexpr int kMostFrames = 10 * kFramesPerCheckpoint;
    // Should the thread not get to run at all, the committing writer checkpoints at this
    // length itself, so the log stays bounded whatever the machine's load.
    static constexpr int kHardFrames = kMostFrames + kFramesPerCheckpoint;

private:
    static int onCommit(void* self, sqlite3* db, const char* schema, int frames);
    int uncopiedFrames() const;
    void run();
    void checkpoint();

    Connection conn_;
    std::mutex& writerMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // Frames in the log at the last commit, and how many of them the last checkpoint copied
    // back (0 again once the log starts over).
    std::atomic<int> logFrames_{0};
    std::atomic<int> copiedFrames_{0};
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace store
