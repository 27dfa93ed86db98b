// The store web server's HTML pages: the online shop with a cart per member, the coupon
// page and the referrer QR page, small real pages in Thai. Every echoed value is escaped.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "database.h"

namespace store {

struct PageRequest {
    std::string path;
    std::map<std::string, std::string> params;
    std::string client;     // remote address
    std::string cookieUid;  // the shop's cookie, when the browser keeps cookies
};

struct PageReply {
    std::string html;
    std::string shopUid;  // when set, remembered in the browser as a cookie
};

class StorePages {
public:
    // The page for a path under "/velora/", or nothing for an unknown path.
    std::optional<PageReply> render(Pool& pool, Connection& conn, const PageRequest& req);

private:
    // The app's shop buttons ask for order pages without the member id, so the shop
    // remembers who opened it: by cookie, else by the address that opened it last.
    std::string shopper(const PageRequest& req);

    std::mutex mutex_;
    std::map<std::string, std::string> shopperByClient_;
};

// HTML text escaping for element content and quoted attribute values.
std::string htmlEscape(std::string_view text);

}  // namespace store
