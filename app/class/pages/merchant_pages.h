// The merchant collection pages of a service-point member: the merchant menu, the page that
// reads the scanned customer code, the amount entry and the receipt. The page manager asks
// merchantPageFactory for each of their page ids.
#pragma once

#include <memory>
#include <string_view>

#include "class/arranger.h"

namespace velora::pages {

std::unique_ptr<Page> newAMarket(PageContext& context);
std::unique_ptr<Page> newMarketTransfer(PageContext& context);
std::unique_ptr<Page> newMarketTransferGetData(PageContext& context);
std::unique_ptr<Page> newMarketTransferAccept(PageContext& context);

// The factory of a merchant page id; an empty function for any other id.
PageFactory merchantPageFactory(std::string_view pageId);

}  // namespace velora::pages
