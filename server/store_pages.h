// The store web server's HTML pages: the online shop with a cart per member and its
// product pictures, the coupon page and the referrer QR page, small real pages in Thai
// styled for a phone. Every echoed value is escaped.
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
    std::string body;
    std::string shopUid;  // when set, remembered in the browser as a cookie
    std::string contentType = "text/html; charset=utf-8";
};

class StorePages {
public:
    // The page for a path under "/velora/", or nothing for an unknown path.
    std::optional<PageReply> render(Pool& pool, Connection& conn, const PageRequest& req);

private:
    // The app's shop buttons ask for order pages without the member id, so the shop
    // remembers who opened it by cookie. Never by the visitor's address: members behind
    // one address would see and order each other's carts.
    static std::string shopper(const PageRequest& req);
    // The PNG of a product picture path ("/velora/shop/img/P001.png"), drawn once.
    const std::string* productPicture(const std::string& path);

    std::mutex mutex_;
    std::map<std::string, std::string> pictures_;
};

// HTML text escaping for element content and quoted attribute values.
std::string htmlEscape(std::string_view text);

}  // namespace store
