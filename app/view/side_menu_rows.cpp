/*
 * Builds the side menu's rows from the member type, in the order they are shown.
 */
#include "view/side_menu_rows.h"

namespace velora {

std::vector<SideMenuRow> sideMenuRows(const std::optional<std::string>& cusType) {
    std::vector<SideMenuRow> rows = {
        {"dashboard", "sc_Home", "", "assets/J_sidebar_home.png"},
        {"A_Profile", "A_Profile", "", "assets/J_sidebar_user.png"},
        {"a_vouchers", "", "บัตรกำนัล", "assets/J_sidebar_stamp.png"},
        {"A_MemoryCard", "A_MemoryCard", "", "assets/J_sidebar_book.png"},
    };
    // Only this exact type adds the market row; an absent type gets six rows. Its place before
    // "shop" comes from being pushed first.
    if (cusType && *cusType == "ServicePoint")
        rows.push_back({"a_market", "", "เมนูร้านค้า", "assets/J_sidebar_market.png"});
    rows.push_back({"shop", "A_SU_Shopping", "", "assets/J_sidebar_shopping.png"});
    rows.push_back({"logout", "sc_logout", "", "assets/J_sidebar_logout.png"});
    return rows;
}

}  // namespace velora
