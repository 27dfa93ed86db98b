// The stamp pages: the stamp menu, the stamp book and its history, the redemption list, the
// stamp use page, the redemption barcodes, the stamp transfer pages and the stamp-deduction
// QR. The page manager asks stampPageFactory for each of their page ids.
#pragma once

#include <memory>
#include <string_view>

#include "class/arranger.h"

namespace velora::pages {

std::unique_ptr<Page> newAStamp(PageContext& context);
std::unique_ptr<Page> newStampbook(PageContext& context);
std::unique_ptr<Page> newStampbookDetail(PageContext& context);
std::unique_ptr<Page> newStampchange(PageContext& context);
std::unique_ptr<Page> newStampchangeBy(PageContext& context);
std::unique_ptr<Page> newStampchangeConfirmBarcode(PageContext& context);
std::unique_ptr<Page> newStampchangeTransfer(PageContext& context);
std::unique_ptr<Page> newStampchangeTransferAccept(PageContext& context);
std::unique_ptr<Page> newCreateQrCutStamp(PageContext& context);

// The factory of a stamp page id; an empty function for any other id.
PageFactory stampPageFactory(std::string_view pageId);

}  // namespace velora::pages
