/*
 * Maps a page id to the function that builds the page, by scanning a constant table for an exact,
 * case-sensitive match. An id outside the table gives an empty PageFactory, so the result has to
 * be tested before it is called.
 */
#include "class/pages/stamp_pages.h"

namespace velora::pages {

PageFactory stampPageFactory(std::string_view pageId) {
    struct Row {
        std::string_view id;
        std::unique_ptr<Page> (*make)(PageContext&);
    };
    static constexpr Row rows[] = {
        {"A_Stamp", newAStamp},
        {"stampbook", newStampbook},
        {"stampbook_detail", newStampbookDetail},
        {"stampchange", newStampchange},
        {"stampchange_by", newStampchangeBy},
        {"stampchange_confirm_barcode", newStampchangeConfirmBarcode},
        {"stampchange_transfer", newStampchangeTransfer},
        {"stampchange_transfer_accept", newStampchangeTransferAccept},
        {"create_qr_cut_stamp", newCreateQrCutStamp},
    };
    for (const auto& row : rows)
        if (row.id == pageId) return row.make;
    return {};
}

}  // namespace velora::pages
