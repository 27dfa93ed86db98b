// The store web server's HTML pages: the online shop, the coupon page and the referrer
// QR page, small real pages in Thai. Every value echoed into a page is escaped.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "database.h"

namespace store {

struct PageRequest {
  std::string path;
  std::map<std::string, std::string> params;
};

// The page for a path under "/velora/", or nothing for an unknown path.
std::optional<std::string> render_store_page(Connection& conn, const PageRequest& req);

// HTML text escaping for element content and quoted attribute values.
std::string html_escape(std::string_view text);

}  // namespace store
