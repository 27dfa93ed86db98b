// `jvar`: the member's profile `member` (from `member_info`) and the hand-over values one
// page sets just before `gotoPage` and the page it opens reads while it is built. They are
// never cleared by themselves: a page reads only what the page before it set on this visit.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace velora {

using OptText = std::optional<std::string>;

// The `memberinfo` record of a `member_info` reply.
struct MemberProfile {
    OptText ID, IDCard, OldID, Username, Email, Line, Name, Address1, Address2, Address3, Address4, Address5,
        Phone;
};

struct Jvar {
    MemberProfile member;

    // Profile
    std::optional<int> account_menu;  // 1 to 4

    // Coupons
    OptText coupon_id, cpname, cpprice, cpexp, cpstatus;
    OptText coupon_multi_id, coupon_multi_select_use, coupon_multi_select_trans;
    OptText coupon_trans_id;
    std::optional<int> total_coupon;
    OptText get_qr;

    // Stamp promotion chosen for stamp use
    OptText promotion_id, promotion_name, promotion_discount, promotion_disstamp, promotion_detail,
        promotion_StampID, promotion_Exchange, promotion_DiscountStampType, promotion_DiscountByShopEvery,
        promotion_Cash, promotion_CashFix;
    OptText get_price, qrperson;
    OptText get_qr_stamp, transfer_select_stamp;

    // Stamp-deduction QR
    OptText create_qr_stamp_id, create_qr_value, create_qr_amount, create_qr_now, create_market_id;

    // Vouchers and merchant collection
    OptText get_qr_voucher;
    OptText market_get_qr, market_get_stamp_id, market_get_stamp_amount;

    // News
    std::optional<int> news_id;
    OptText myName;

    // Memory cards
    OptText card_add_card_name_text, card_add_name_text, card_add_description_text, card_add_datetime_text;
    OptText memory_card_id, memory_card_card_name, memory_card_name, memory_card_number, memory_card_pic,
        memory_card_cards_img;
    OptText arr_go_option;
    OptText qrscanner;
    // The symbology of `qrscanner` and of `memory_card_number`, as the scanner read them
    // (empty: Code 39).
    OptText qrscanner_format, memory_card_format;
    // What is typed into the card list's search: kept while the member looks at a card
    // found and comes back; the memory-card menu drops it.
    OptText memory_card_search;
};

extern Jvar jvar;

// Which `memberinfo` fields a copy takes: the session restore copies `Line`, login does not.
enum class ProfileCopy { WithLine, WithoutLine };

// Copies the fields of a `memberinfo` record into `member`; a field missing from the record
// (or not a text or number) becomes absent.
void copyMemberProfile(MemberProfile& member, const nlohmann::json& memberinfo, ProfileCopy which);

}  // namespace velora
