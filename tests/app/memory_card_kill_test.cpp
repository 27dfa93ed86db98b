// Memory cards survive the app being killed in the middle of a save: a child process saves
// and edits cards as fast as it can and is killed with SIGKILL at many moments; after each
// kill the database is opened again as the next start would, and every card confirmed
// before is there, intact, and the card being saved is either whole or absent.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app_fixture.h"
#include "class/db.h"
#include "engine/console.h"

namespace velora::testing {
namespace {

namespace fs = std::filesystem;

// A card whose every value follows from `n`, large enough to span several database pages.
MemoryCardValues cardNumbered(const std::string& kind, long n) {
    const std::string tag = kind + "-" + std::to_string(n);
    return {tag,
            "holder " + tag + " O'Brien \"x\"",
            std::string(6000, static_cast<char>('a' + n % 26)) + "\n" + tag,
            "mk.png",
            "date " + tag,
            std::to_string(n * 7919)};
}

// The n a stored card was made from, when every value agrees with it.
std::optional<long> numberOf(const MemoryCardRow& row, const std::string& kind) {
    const std::string prefix = kind + "-";
    if (!row.card_name || row.card_name->rfind(prefix, 0) != 0) return std::nullopt;
    const long n = std::stol(row.card_name->substr(prefix.size()));
    const MemoryCardValues want = cardNumbered(kind, n);
    const bool whole = row.name == want.name && row.description == want.description &&
                       row.cardimage == want.cardimage && row.cdate == want.cdate &&
                       row.barcode == want.barcode;
    return whole ? std::optional<long>(n) : std::nullopt;
}

// Opened for writing, as the app opens it: a save cut short leaves its journal behind, and
// the first connection that may write rolls it back.
std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

// Saves new cards from `next` on, editing the first card between them, and reports each
// n on `out` once its save has returned. Never returns.
[[noreturn]] void saveUntilKilled(const fs::path& file, long next, long version, int out) {
    eng::console::setSink([](std::string_view) {});  // each edit prints its values
    Db db;
    if (!db.connect(file)) _exit(3);
    for (int i = 0; i < 100000; ++i, ++next) {
        if (!db.SET_DATA2(cardNumbered("card", next))) _exit(4);
        if (write(out, &next, sizeof next) != sizeof next) _exit(5);
        const long edited = -(++version);
        if (!db.UPDATE_DATA2(1, cardNumbered("first", version))) _exit(6);
        if (write(out, &edited, sizeof edited) != sizeof edited) _exit(5);
    }
    _exit(0);
}

TEST(MemoryCardKill, EveryConfirmedCardSurvivesAndTheOneBeingSavedIsWholeOrAbsent) {
    eng::console::Capture console;
    const fs::path folder = freshDataFolder("cards-kill");
    const fs::path file = folder / "data.db";
    {
        Db db;
        ASSERT_TRUE(db.connect(file));
        ASSERT_EQ(db.SET_DATA2(cardNumbered("first", 0)), 1);
    }

    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> pause(1, 25);
    std::set<long> confirmed;
    long next = 1, version = 0;
    for (int round = 0; round < 40; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            saveUntilKilled(file, next, version, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        // Every other round the kill comes only after a first save has been confirmed, so
        // a slow disk (each save waits for it) cannot leave every round without one.
        std::vector<long> reported;
        long n = 0;
        if (round % 2 == 1 && read(pipeEnds[0], &n, sizeof n) == sizeof n) reported.push_back(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "round " << round << ": the saver stopped by itself, status " << status;
        long confirmedVersion = version;
        while (read(pipeEnds[0], &n, sizeof n) == sizeof n) reported.push_back(n);
        for (long value : reported) {
            if (value > 0)
                confirmed.insert(value);
            else
                confirmedVersion = -value;
        }
        close(pipeEnds[0]);

        ASSERT_EQ(integrity(file), "ok") << "round " << round;
        Db db;
        ASSERT_TRUE(db.connect(file)) << "round " << round;
        ASSERT_FALSE(db.movedAside()) << "round " << round;
        const auto rows = db.SHOW_DATA2();
        ASSERT_FALSE(rows.empty());
        ASSERT_EQ(rows[0].id, 1);
        const auto first = numberOf(rows[0], "first");
        ASSERT_TRUE(first) << "round " << round << ": the edited card is torn";
        // The edit under way when the kill came either took or did not.
        EXPECT_GE(*first, confirmedVersion) << "round " << round;
        EXPECT_LE(*first, confirmedVersion + 1) << "round " << round;
        version = *first;

        std::set<long> present;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto card = numberOf(rows[i], "card");
            ASSERT_TRUE(card) << "round " << round << ": card " << rows[i].id << " is torn";
            present.insert(*card);
        }
        for (long c : confirmed)
            ASSERT_TRUE(present.count(c)) << "round " << round << ": card " << c << " lost";
        // At most the one card whose save was cut short beyond what was confirmed.
        ASSERT_LE(present.size(), confirmed.size() + 1) << "round " << round;
        for (long c : present) confirmed.insert(c);
        next = present.empty() ? next : *present.rbegin() + 1;
    }
    EXPECT_GE(confirmed.size(), 20u) << "the kills came before any save could finish";
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace velora::testing
