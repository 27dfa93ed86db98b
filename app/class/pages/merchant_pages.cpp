/*
 * Looks up a merchant page id in a small table and hands back the function that builds the page.
 */
#include "class/pages/merchant_pages.h"

namespace velora::pages {

PageFactory merchantPageFactory(std::string_view pageId) {
    struct Row {
        std::string_view id;
        std::unique_ptr<Page> (*make)(PageContext&);
    };
    // Literals and plain function pointers only, so the table is a compile-time constant.
    static constexpr Row rows[] = {
        {"a_market", newAMarket},
        {"market_transfer", newMarketTransfer},
        {"market_transfer_get_data", newMarketTransferGetData},
        {"market_transfer_accept", newMarketTransferAccept},
    };
    for (const auto& row : rows)
        if (row.id == pageId) return row.make;
    return {};
}

}  // namespace velora::pages
