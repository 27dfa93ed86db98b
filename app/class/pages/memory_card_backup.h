// The backup file of the memory cards: what "ส่งออกบัตร" writes and "นำเข้าบัตร" reads
// back, here or on another phone. Plain functions: the text of a backup, and the cards a
// file holds or why it is refused (nothing of a refused file is taken).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velora::cards {

// In the app's documents folder, where the phone's file sharing reaches it.
inline constexpr const char* kBackupFile = "memory_cards.json";
inline constexpr const char* kBackupFormat = "velora-memory-cards";
inline constexpr int kBackupVersion = 1;

// What a file the app takes may hold at most.
inline constexpr std::size_t kMaxBackupBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxBackupCards = 20000;
inline constexpr std::size_t kMaxFieldBytes = 16 * 1024;

// The backup text of `cards` (records of column name to text or null).
std::string backupText(const std::vector<nlohmann::json>& cards);

enum class BackupFault {
    None,
    TooBig,       // over kMaxBackupBytes, too many cards, or a field too long
    Damaged,      // not JSON, or nested deeper than a backup ever is
    OtherFormat,  // JSON, but not a backup of memory cards (or of a later version)
    BadCard,      // a card of the wrong shape: a wrong type, a strange field name
    BadTemplate,  // a card picture that is not one of the app's templates
};

struct ReadBackup {
    BackupFault fault = BackupFault::None;
    std::vector<nlohmann::json> cards;  // only when fault is None
};

// The cards of a backup text, every one checked, or the first fault found.
ReadBackup readBackup(std::string_view text);

// The alert's message for a refused file.
std::string faultMessage(BackupFault fault);

}  // namespace velora::cards
