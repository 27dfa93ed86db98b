// The member's own pages: the profile menu "A_Profile" with its four tiles, and the page
// "account" that shows one of four views of the member card (details with the member-code
// barcode, the change of password, the member QR code, the referrer QR page). The page
// manager asks profilePageFactory for their page ids.
#pragma once

#include <memory>
#include <string_view>

#include "class/arranger.h"

namespace velora::pages {

std::unique_ptr<Page> newAProfile(PageContext& context);
std::unique_ptr<Page> newAccount(PageContext& context);

// The factory of a profile page id; an empty function for any other id.
PageFactory profilePageFactory(std::string_view pageId);

}  // namespace velora::pages
