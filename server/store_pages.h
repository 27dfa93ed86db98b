// The store web server's HTML pages: the online shop with a cart per member and its
// product pictures, the coupon page and the referrer QR page, small real pages in Thai
// styled for a phone. Every echoed value is escaped.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "database.h"

namespace store {

struct PageRequest {
    std::string path;
    std::map<std::string, std::string> params;
    std::string client;      // remote address
    std::string shopCookie;  // the shop's cookie, when the browser keeps cookies
};

struct PageReply {
    std::string body;
    std::string shopCookie;  // when set, remembered in the browser as the shop's cookie
    std::string contentType = "text/html; charset=utf-8";
};

class StorePages {
public:
    // The page for a path under "/velora/", or nothing for an unknown path.
    std::optional<PageReply> render(Pool& pool, Connection& conn, const PageRequest& req);

private:
    // The app's shop buttons ask for order pages without the member id, so the shop
    // remembers who opened it by cookie. Never by the visitor's address: members behind
    // one address would see and order each other's carts. The cookie is a random token
    // the shop hands out when a page is opened with `uid`, never the member id itself,
    // which anyone could write into a cookie to open another member's cart.
    struct Shopper {
        std::string uid;
        std::string newCookie;  // a token just handed out, to be set in the browser
    };
    Shopper shopper(const PageRequest& req);
    // The PNG of a product picture path ("/velora/shop/img/P001.png"), drawn once.
    const std::string* productPicture(const std::string& path);

    std::mutex mutex_;
    std::map<std::string, std::string> pictures_;
    // Shop cookie tokens and whose they are; the oldest are forgotten past a bound.
    std::map<std::string, std::string> shoppers_;
    std::deque<std::string> shopperOrder_;
};

// HTML text escaping for element content and quoted attribute values.
std::string htmlEscape(std::string_view text);

}  // namespace store
