// What the memory-card pages compute without drawing: the card templates, which picture a
// stored template name shows, the date text of a new card, the values a save writes, and
// whether a card number can be drawn as Code 39 bars.
#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "class/db.h"

namespace velora::cards {

// The templates of the template page, in its order (a row's position + 1 is the id).
inline constexpr std::array<const char*, 14> kCardTemplates = {
    "star.png",      "mk.png",        "blue.png",      "central.png",  "big.png",
    "one.png",       "seven.png",     "lotuscard.png", "fuji.png",     "redcard.png",
    "greencard.png", "blackcard.png", "pinkcard.png",  "bluecard.png",
};
inline constexpr const char* kDefaultTemplate = "bluecard.png";
inline constexpr const char* kNoNumber = "0000";
inline constexpr const char* kEmptyText = "empty";

// The resource path of a card's picture: "cards/" + the template, or the default template
// when the stored name is missing, empty or anything but a plain file name.
std::string cardPicture(const std::optional<std::string>& cardimage);

// `prefix` followed by the local date and time of `when` as "%x %X".
std::string dateText(std::string_view prefix, std::time_t when);

// The typed texts of the add page.
struct TypedCard {
    std::string date, cardName, name, description;
};

// What the add page saves: an empty text becomes "empty", no template the default one and
// no scanned number "0000".
MemoryCardValues addedCard(const TypedCard& typed, const std::optional<std::string>& pendingTemplate,
                           const std::optional<std::string>& scannedNumber);

// What the edit page saves: every text exactly as typed (empty included), the pending
// template (the default one when none) and the number.
MemoryCardValues editedCard(const TypedCard& typed, const std::optional<std::string>& pendingTemplate,
                            const std::optional<std::string>& number);

// ---- finding a card among many ----

// `text` folded for a search that ignores case: Latin letters (ASCII, accented Latin and
// full-width forms) in lower case; Thai, which has no case, and everything else as it is.
std::string foldCase(std::string_view text);

// Whether every word of `query` (words split at spaces) appears in the card's name, its
// holder's name or its number, case ignored; in the number also with its spaces and dashes
// left out ("8850 1234" finds "88501234"). An empty query matches every card.
bool cardMatches(const MemoryCardRow& card, std::string_view query);

// The cards that match `query`, in the list's order: as added, or, with `recentFirst`, the
// most recently opened first and the never opened after them, as added.
std::vector<MemoryCardRow> shownCards(const std::vector<MemoryCardRow>& all, std::string_view query,
                                      bool recentFirst);

}  // namespace velora::cards
