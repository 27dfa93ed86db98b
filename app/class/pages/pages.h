// The page modules the page manager builds, one factory per page module; the page table
// (page_table.cpp) names each beside its page id.
#pragma once

#include <memory>
#include <string>

#include "class/arranger.h"

namespace velora::pages {

// class.home: the dashboard.
std::unique_ptr<Page> newHome(PageContext& context);
// class.promotion_diary: one news item in full.
std::unique_ptr<Page> newPromotionDiary(PageContext& context);
// The shared page of a feature still to come: a white page showing its title.
std::unique_ptr<Page> newPlaceholder(PageContext& context, std::string title);

// The member's own pages: the profile menu and the page "account" with its four views of
// the member card (details, change of password, member QR code, referrer QR page).
std::unique_ptr<Page> newAProfile(PageContext& context);
std::unique_ptr<Page> newAccount(PageContext& context);

// The stamp pages: the stamp menu, the stamp book and its history, the redemption list, the
// stamp use page, the redemption barcodes, the stamp transfer pages and the stamp-deduction QR.
std::unique_ptr<Page> newAStamp(PageContext& context);
std::unique_ptr<Page> newStampbook(PageContext& context);
std::unique_ptr<Page> newStampbookDetail(PageContext& context);
std::unique_ptr<Page> newStampchange(PageContext& context);
std::unique_ptr<Page> newStampchangeBy(PageContext& context);
std::unique_ptr<Page> newStampchangeConfirmBarcode(PageContext& context);
std::unique_ptr<Page> newStampchangeTransfer(PageContext& context);
std::unique_ptr<Page> newStampchangeTransferAccept(PageContext& context);
std::unique_ptr<Page> newCreateQrCutStamp(PageContext& context);

// The coupon pages: the coupon menu, the group lists, the coupon lists, the several-coupon
// pickers, the confirmations of a use or a transfer, and the history of use.
std::unique_ptr<Page> newACoupon(PageContext& context);
std::unique_ptr<Page> newCoupon(PageContext& context);
std::unique_ptr<Page> newCouponTrans(PageContext& context);
std::unique_ptr<Page> newCouponMulti(PageContext& context);
std::unique_ptr<Page> newCouponMultiTransfer(PageContext& context);
std::unique_ptr<Page> newCouponSub(PageContext& context);
std::unique_ptr<Page> newCouponTransSub(PageContext& context);
std::unique_ptr<Page> newCouponSend(PageContext& context);
std::unique_ptr<Page> newCouponTransSend(PageContext& context);
std::unique_ptr<Page> newCouponMultiSub(PageContext& context);
std::unique_ptr<Page> newCouponMultiTransferSub(PageContext& context);
std::unique_ptr<Page> newCouponMultiUse(PageContext& context);
std::unique_ptr<Page> newCouponAdd(PageContext& context);
std::unique_ptr<Page> newCouponHis(PageContext& context);

// The vouchers hub, and the merchant collection pages of a service-point member: the
// merchant menu, the page that reads the scanned customer code, the amount entry and the
// receipt.
std::unique_ptr<Page> newAVouchers(PageContext& context);
std::unique_ptr<Page> newAMarket(PageContext& context);
std::unique_ptr<Page> newMarketTransfer(PageContext& context);
std::unique_ptr<Page> newMarketTransferGetData(PageContext& context);
std::unique_ptr<Page> newMarketTransferAccept(PageContext& context);

// The memory-card pages: the menu, the list of saved cards, the turned full-screen card
// view, the edit list, the add and edit forms, the template page and the delete list.
std::unique_ptr<Page> newAMemoryCard(PageContext& context);
std::unique_ptr<Page> newMemoryCard(PageContext& context);
std::unique_ptr<Page> newMemoryCardDetail(PageContext& context);
std::unique_ptr<Page> newMemoryCardEditView(PageContext& context);
std::unique_ptr<Page> newMemoryCardAdd(PageContext& context);
std::unique_ptr<Page> newMemoryCardCards(PageContext& context);
std::unique_ptr<Page> newMemoryCardEditEdit(PageContext& context);
std::unique_ptr<Page> newMemoryCardDelete(PageContext& context);

// The store web server's pages: the online shop ("shop") and the store's coupon page
// ("market"), each in a web view of its own.
std::unique_ptr<Page> newShop(PageContext& context);
std::unique_ptr<Page> newSMarket(PageContext& context);

}  // namespace velora::pages
