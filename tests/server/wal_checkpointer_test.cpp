// The store's log checkpoints run off the request path, yet every commit still reaches the
// database file on its own, and a stream of commits does not grow the log without end.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "database.h"
#include "wal_checkpointer.h"

namespace {

namespace fs = std::filesystem;

struct WalCheckpointerTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("velora-wal-test-" + std::to_string(::getpid()));
    fs::path db = dir / "store.db";

    WalCheckpointerTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~WalCheckpointerTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void insert(store::Pool& pool, int value) {
        store::Lease lease = pool.acquire();
        store::WriteTransaction tx(pool, *lease);
        lease->prepare("INSERT INTO t (v) VALUES (?1)").bind(1, value).step();
        tx.commit();
    }

    // The rows a copy of the database file alone holds, as a reader would see it after a
    // power cut that kept the file but lost the log.
    long long rowsInFileAlone() {
        fs::path copy = dir / "copy.db";
        fs::remove(copy);
        fs::copy_file(db, copy);
        store::Connection conn(copy.string());
        auto& table = conn.prepare("SELECT COUNT(*) FROM sqlite_master WHERE name = 't'");
        table.step();
        if (table.integer(0) == 0) return -1;
        auto& st = conn.prepare("SELECT COUNT(*) FROM t");
        st.step();
        return st.integer(0);
    }
};

TEST_F(WalCheckpointerTest, ACommitOnAQuietServerReachesTheDatabaseFile) {
    store::Pool pool(db.string(), 2);
    {
        store::Lease lease = pool.acquire();
        lease->exec("CREATE TABLE t (v INTEGER)");
    }
    insert(pool, 1);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (rowsInFileAlone() != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(rowsInFileAlone(), 1) << "a short log is copied back after a quiet second, not only after a "
                                       "thousand frames";
}

TEST_F(WalCheckpointerTest, AStreamOfCommitsKeepsTheLogShort) {
    store::Pool pool(db.string(), 2);
    {
        store::Lease lease = pool.acquire();
        lease->exec("CREATE TABLE t (v INTEGER)");
    }
    const int commits = 5 * store::WalCheckpointer::kMostFrames;
    for (int i = 0; i < commits; ++i) insert(pool, i);
    // Every commit adds at least one frame of a page to the log; without checkpoints that
    // start the log over it would hold them all.
    const std::uintmax_t frameBytes = 4096 + 24;
    EXPECT_LT(fs::file_size(fs::path(db.string() + "-wal")),
              2 * store::WalCheckpointer::kMostFrames * frameBytes);
    store::Lease lease = pool.acquire();
    auto& st = lease->prepare("SELECT COUNT(*), SUM(v) FROM t");
    st.step();
    EXPECT_EQ(st.integer(0), commits);
    EXPECT_EQ(st.integer(1), static_cast<long long>(commits) * (commits - 1) / 2);
}

}  // namespace
