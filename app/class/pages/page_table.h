// The page table: every page id the page manager can show, with its page module, its
// navigation-bar title (a dictionary phrase looked up when the manager is created, or a
// text shown as written) and the factory that builds it. A new page is one row here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "class/arranger.h"

namespace velora {

struct PageTitle {
    std::string phraseKey;  // non-empty: the title is dict(phraseKey)
    std::string text;       // used as written when phraseKey is empty
};

struct PageTableRow {
    std::string id;
    std::string module;  // e.g. "class.home"
    PageTitle title;
    PageFactory make;
};

// All rows, in the table's order.
const std::vector<PageTableRow>& pageTable();

// The row of a page id, or nullptr for an id that is not in the table.
const PageTableRow* findPageRow(std::string_view id);

}  // namespace velora
