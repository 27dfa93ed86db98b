#include "class/pages/page_table.h"

#include "class/pages/pages.h"

namespace velora {

namespace {

PageTableRow phrase(std::string id, std::string module, std::string key, PageFactory make) {
    return {std::move(id), std::move(module), {std::move(key), {}}, std::move(make)};
}
PageTableRow fixed(std::string id, std::string module, std::string title, PageFactory make) {
    return {std::move(id), std::move(module), {{}, std::move(title)}, std::move(make)};
}

}  // namespace

const std::vector<PageTableRow>& pageTable() {
    static const std::vector<PageTableRow> rows = {
        phrase("dashboard", "class.home", "dashboard", pages::newHome),
        phrase("A_Profile", "class.a_profile", "A_Profile", pages::newAProfile),
        phrase("account", "class.account", "menu_accounting", pages::newAccount),
        fixed("A_Stamp", "class.a_stamp", "แสตมป์", pages::newAStamp),
        phrase("stampbook", "class.stampbook", "menu_stamp_book", pages::newStampbook),
        phrase("stampbook_detail", "class.stampbook_detail", "menu_stamp_book_detail",
               pages::newStampbookDetail),
        phrase("stampchange", "class.stampchange", "menu_stamp_change", pages::newStampchange),
        fixed("stampchange_by", "class.stampchange_by", "ใช้งานแสตมป์", pages::newStampchangeBy),
        phrase("stampchange_confirm_barcode", "class.stampchange_confirm_barcode",
               "menu_stamp_change_confirm_barcode", pages::newStampchangeConfirmBarcode),
        fixed("stampchange_transfer", "class.stampchange_transfer", "โอนแสตมป์",
              pages::newStampchangeTransfer),
        fixed("stampchange_transfer_accept", "class.stampchange_transfer_accept", "ใส่จำนวนที่ต้องการโอน",
              pages::newStampchangeTransferAccept),
        fixed("create_qr_cut_stamp", "class.create_qr_cut_stamp", "สร้าง QR ตัดแสตมป์",
              pages::newCreateQrCutStamp),
        fixed("A_Coupon", "class.a_coupon", "คูปอง", pages::newACoupon),
        fixed("coupon", "class.coupon", "เลือกประเภทคูปอง", pages::newCoupon),
        fixed("coupon_sub", "class.coupon_sub", "เลือกคูปองที่ต้องการใช้งาน", pages::newCouponSub),
        fixed("coupon_send", "class.coupon_send", "ยืนยันโอนคูปอง", pages::newCouponSend),
        fixed("coupon_multi", "class.coupon_multi", "ใช้คูปองหลายรายการ", pages::newCouponMulti),
        fixed("coupon_multi_sub", "class.coupon_multi_sub", "ใช้คูปองหลายรายการ", pages::newCouponMultiSub),
        fixed("coupon_multi_use", "class.coupon_multi_use", "ใช้คูปองหลายรายการ", pages::newCouponMultiUse),
        fixed("coupon_trans", "class.coupon_trans", "โอนคูปอง", pages::newCouponTrans),
        fixed("coupon_trans_sub", "class.coupon_trans_sub", "โอนคูปอง", pages::newCouponTransSub),
        fixed("coupon_trans_send", "class.coupon_trans_send", "ยืนยันการโอน", pages::newCouponTransSend),
        fixed("coupon_add", "class.coupon_add", "ยืนยันการโอนคูปอง", pages::newCouponAdd),
        fixed("coupon_multi_transfer", "class.coupon_multi_transfer", "โอนหลายคูปอง",
              pages::newCouponMultiTransfer),
        fixed("coupon_multi_transfer_sub", "class.coupon_multi_transfer_sub", "โอนหลายคูปอง",
              pages::newCouponMultiTransferSub),
        fixed("coupon_his", "class.coupon_his", "ประวัติการใช้คูปอง", pages::newCouponHis),
        fixed("a_vouchers", "class.a_vouchers", "บัตรกำนัล", pages::newAVouchers),
        fixed("a_market", "class.a_market", "เมนูร้านค้า", pages::newAMarket),
        fixed("market_transfer", "class.market_transfer", "เก็บเงินลูกค้า", pages::newMarketTransfer),
        fixed("market_transfer_accept", "class.market_transfer_accept", "ยืนยันการเก็บเงิน",
              pages::newMarketTransferAccept),
        fixed("market_transfer_get_data", "class.market_transfer_get_data", "ยืนยัน หักแสตมป์ลูกค้า",
              pages::newMarketTransferGetData),
        fixed("promotion_diary", "class.promotion_diary", "ข่าว", pages::newPromotionDiary),
        phrase("A_MemoryCard", "class.a_memorycard", "A_MemoryCard", pages::newAMemoryCard),
        phrase("memory_card", "class.memory_card", "memory_card", pages::newMemoryCard),
        phrase("memory_card_detail", "class.memory_card_detail", "memory_card_detail",
               pages::newMemoryCardDetail),
        fixed("memory_card_edit_view", "class.memory_card_edit_view", "การ์ดทั้งหมด",
              pages::newMemoryCardEditView),
        phrase("memory_card_add", "class.memory_card_add", "memory_card_add", pages::newMemoryCardAdd),
        fixed("memory_card_cards", "class.memory_card_cards", "เท็มเพลต", pages::newMemoryCardCards),
        fixed("memory_card_edit_edit", "class.memory_card_edit_edit", "แก้ไข การ์ด",
              pages::newMemoryCardEditEdit),
        fixed("memory_card_delete", "class.memory_card_delete", "ลบการ์ด", pages::newMemoryCardDelete),
        fixed("shop", "class.shop", "ซื้อสินค้า ออนไลน์", pages::newShop),
        fixed("market", "class.s_market", "ร้านค้า", pages::newSMarket),
    };
    return rows;
}

// The comparison is exact, case included: "A_Coupon" and "coupon" are different pages, and
// "a_coupon" finds nothing.
const PageTableRow* findPageRow(std::string_view id) {
    // `row` has to be a reference: with a copy, the returned address would point to a local that
    // is gone after the return.
    for (const auto& row : pageTable())
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace velora
