// The rows of the main scene's side menu: page id, title and icon, by member type.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velora {

struct SideMenuRow {
    std::string pageId;     // "logout" runs the logout confirmation instead of a page
    std::string phraseKey;  // non-empty: the title is dict(phraseKey)
    std::string text;       // the title as written otherwise
    std::string icon;
};

// Six rows, or seven with "a_market" fifth for a service-point member.
std::vector<SideMenuRow> sideMenuRows(const std::optional<std::string>& cusType);

}  // namespace velora
