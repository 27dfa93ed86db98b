/*
 * Maps the two profile page ids to the functions that build them.
 */
#include "class/pages/profile_pages.h"

namespace velora::pages {

PageFactory profilePageFactory(std::string_view pageId) {
    if (pageId == "A_Profile") return newAProfile;
    if (pageId == "account") return newAccount;
    return {};
}

}  // namespace velora::pages
