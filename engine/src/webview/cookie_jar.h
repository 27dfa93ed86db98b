// The cookies of one web view: taken from the Set-Cookie lines of its replies and sent
// back on its later requests to the same site, as a browser does, so a shop that remembers
// its visitor by cookie keeps knowing them from page to page. Nothing is written to disk:
// the cookies end with the view.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "engine/http.h"

namespace eng::web {

class CookieJar {
public:
    // Takes every Set-Cookie line of a reply to `url`; lines that are malformed or name
    // another site are dropped.
    void take(const std::string& url, const HttpHeaders& replyHeaders);
    // The Cookie header value for a request to `url` ("" when nothing applies).
    std::string headerFor(const std::string& url) const;
    std::size_t size() const { return cookies_.size(); }

    // Far more than a shop sets; a site cannot grow the jar without bound.
    static constexpr std::size_t kMaxCookies = 64;
    static constexpr std::size_t kMaxCookieBytes = 4096;

    // For tests: the wall clock that expiry dates are compared with.
    void setClockForTesting(std::time_t (*now)()) { now_ = now; }

private:
    struct Cookie {
        std::string name;
        std::string value;
        std::string domain;  // lower case
        bool hostOnly = true;
        std::string path;
        bool secure = false;
        bool expires = false;  // false: lives as long as the view
        std::time_t expiry = 0;
    };

    void takeLine(const std::string& scheme, const std::string& host, const std::string& path,
                  const std::string& line);

    std::vector<Cookie> cookies_;  // oldest first
    std::time_t (*now_)() = [] { return std::time(nullptr); };
};

}  // namespace eng::web
