/*
 * Finds the function that builds a memory-card page by comparing the id with a fixed table. No
 * page is built here: the caller gets the factory and runs it with a PageContext.
 */
#include "class/pages/memory_card_pages.h"

namespace velora::pages {

PageFactory memoryCardPageFactory(std::string_view pageId) {
    struct Row {
        std::string_view id;
        std::unique_ptr<Page> (*make)(PageContext&);
    };
    static constexpr Row rows[] = {
        {"A_MemoryCard", newAMemoryCard},
        {"memory_card", newMemoryCard},
        {"memory_card_detail", newMemoryCardDetail},
        {"memory_card_edit_view", newMemoryCardEditView},
        {"memory_card_add", newMemoryCardAdd},
        {"memory_card_cards", newMemoryCardCards},
        {"memory_card_edit_edit", newMemoryCardEditEdit},
        {"memory_card_delete", newMemoryCardDelete},
    };
    // Ids match exactly, case included: "A_MemoryCard" is found, "a_memorycard" is not.
    for (const auto& row : rows)
        if (row.id == pageId) return row.make;
    return {};
}

}  // namespace velora::pages
