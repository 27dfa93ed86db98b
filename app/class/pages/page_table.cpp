/*
 * Holds the fixed list of page ids with their modules and titles, and finds a row by its id. Two
 * small helpers build the rows, one for each kind of title, and the lookup walks the same static
 * vector from the front. No dictionary is asked here: a phrase row carries only its key.
 */
#include "class/pages/page_table.h"

namespace velora {

namespace {

// Fills phraseKey and leaves text empty: the "account" row gets the title {"menu_accounting", ""}.
// The key must not be empty, or the row would count as one with a fixed title.
PageTableRow phrase(std::string id, std::string module, std::string key) {
    return {std::move(id), std::move(module), {std::move(key), {}}};
}
// Leaves phraseKey empty, since a non-empty key would take precedence over the text.
PageTableRow fixed(std::string id, std::string module, std::string title) {
    return {std::move(id), std::move(module), {{}, std::move(title)}};
}

}  // namespace

// Each id needs a single row, as the lookup stops at the first match. Titles may repeat, as in the
// three "coupon_multi" rows, and a module need not follow its id: "market" belongs to
// "class.s_market".
const std::vector<PageTableRow>& pageTable() {
    // Built on the first call and kept until the program ends, so references and row pointers
    // handed out stay valid. Being const, it cannot grow later, which could move the rows and
    // leave those pointers dangling.
    static const std::vector<PageTableRow> rows = {
        phrase("dashboard", "class.home", "dashboard"),
        phrase("A_Profile", "class.a_profile", "A_Profile"),
        phrase("account", "class.account", "menu_accounting"),
        fixed("A_Stamp", "class.a_stamp", "แสตมป์"),
        phrase("stampbook", "class.stampbook", "menu_stamp_book"),
        phrase("stampbook_detail", "class.stampbook_detail", "menu_stamp_book_detail"),
        phrase("stampchange", "class.stampchange", "menu_stamp_change"),
        fixed("stampchange_by", "class.stampchange_by", "ใช้งานแสตมป์"),
        phrase("stampchange_confirm_barcode", "class.stampchange_confirm_barcode",
               "menu_stamp_change_confirm_barcode"),
        fixed("stampchange_transfer", "class.stampchange_transfer", "โอนแสตมป์"),
        fixed("stampchange_transfer_accept", "class.stampchange_transfer_accept", "ใส่จำนวนที่ต้องการโอน"),
        fixed("create_qr_cut_stamp", "class.create_qr_cut_stamp", "สร้าง QR ตัดแสตมป์"),
        fixed("A_Coupon", "class.a_coupon", "คูปอง"),
        fixed("coupon", "class.coupon", "เลือกประเภทคูปอง"),
        fixed("coupon_sub", "class.coupon_sub", "เลือกคูปองที่ต้องการใช้งาน"),
        fixed("coupon_send", "class.coupon_send", "ยืนยันโอนคูปอง"),
        fixed("coupon_multi", "class.coupon_multi", "ใช้คูปองหลายรายการ"),
        fixed("coupon_multi_sub", "class.coupon_multi_sub", "ใช้คูปองหลายรายการ"),
        fixed("coupon_multi_use", "class.coupon_multi_use", "ใช้คูปองหลายรายการ"),
        fixed("coupon_trans", "class.coupon_trans", "โอนคูปอง"),
        fixed("coupon_trans_sub", "class.coupon_trans_sub", "โอนคูปอง"),
        fixed("coupon_trans_send", "class.coupon_trans_send", "ยืนยันการโอน"),
        fixed("coupon_add", "class.coupon_add", "ยืนยันการโอนคูปอง"),
        fixed("coupon_multi_transfer", "class.coupon_multi_transfer", "โอนหลายคูปอง"),
        fixed("coupon_multi_transfer_sub", "class.coupon_multi_transfer_sub", "โอนหลายคูปอง"),
        fixed("coupon_his", "class.coupon_his", "ประวัติการใช้คูปอง"),
        fixed("a_vouchers", "class.a_vouchers", "บัตรกำนัล"),
        fixed("a_market", "class.a_market", "เมนูร้านค้า"),
        fixed("market_transfer", "class.market_transfer", "เก็บเงินลูกค้า"),
        fixed("market_transfer_accept", "class.market_transfer_accept", "ยืนยันการเก็บเงิน"),
        fixed("market_transfer_get_data", "class.market_transfer_get_data", "ยืนยัน หักแสตมป์ลูกค้า"),
        fixed("promotion_diary", "class.promotion_diary", "ข่าว"),
        phrase("A_MemoryCard", "class.a_memorycard", "A_MemoryCard"),
        phrase("memory_card", "class.memory_card", "memory_card"),
        phrase("memory_card_detail", "class.memory_card_detail", "memory_card_detail"),
        fixed("memory_card_edit_view", "class.memory_card_edit_view", "การ์ดทั้งหมด"),
        phrase("memory_card_add", "class.memory_card_add", "memory_card_add"),
        fixed("memory_card_cards", "class.memory_card_cards", "เท็มเพลต"),
        fixed("memory_card_edit_edit", "class.memory_card_edit_edit", "แก้ไข การ์ด"),
        fixed("memory_card_delete", "class.memory_card_delete", "ลบการ์ด"),
        fixed("shop", "class.shop", "ซื้อสินค้า ออนไลน์"),
        fixed("market", "class.s_market", "ร้านค้า"),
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
