/*
 * Keeps the cookies that sites set in their replies and builds the Cookie header value for later
 * requests. Replies enter through take, which splits the URL and hands each Set-Cookie line to
 * takeLine; that parses it, checks it and stores, replaces or erases one entry in cookies_.
 * headerFor reads the same list and picks the entries that fit a URL's scheme, host and path. Both
 * sides share the URL splitting and the domain rule, and take the time from now_. The order of
 * cookies_ matters: it decides which cookie is dropped when the jar is full and how cookies with
 * equally long paths are sent.
 */
#include "cookie_jar.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace eng::web {

namespace {

struct Address {
    std::string scheme;
    std::string host;  // lower case, without port or user
    std::string path;  // "/" at least, without query or fragment
};

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text) {
    const auto a = text.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const auto b = text.find_last_not_of(" \t");
    return text.substr(a, b - a + 1);
}

bool split(const std::string& url, Address& out) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return false;
    out.scheme = lower(url.substr(0, schemeEnd));
    if (out.scheme != "http" && out.scheme != "https") return false;
    const auto authorityStart = schemeEnd + 3;
    const auto authorityEnd = url.find_first_of("/?#", authorityStart);
    std::string authority =
        url.substr(authorityStart,
                   authorityEnd == std::string::npos ? std::string::npos : authorityEnd - authorityStart);
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    // A bracketed IPv6 host contains colons itself, so it is cut after the bracket instead of at
    // the first colon.
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return false;
        authority.erase(close + 1);
    } else if (const auto colon = authority.find(':'); colon != std::string::npos) {
        authority.erase(colon);
    }
    out.host = lower(authority);
    if (out.host.empty()) return false;
    const bool hasPath = authorityEnd != std::string::npos && url[authorityEnd] == '/';
    const auto pathEnd = hasPath ? url.find_first_of("?#", authorityEnd) : std::string::npos;
    out.path = hasPath ? url.substr(authorityEnd,
                                    pathEnd == std::string::npos ? std::string::npos : pathEnd - authorityEnd)
                       : std::string(1, '/');
    return true;
}

// Digits and dots alone count as an address, so an empty host would too; split never lets one
// through.
bool isIpAddress(const std::string& host) {
    if (!host.empty() && host[0] == '[') return true;
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
}

// The host belongs to the cookie's domain: the same name, or a name under it.
bool domainMatches(const std::string& host, const std::string& domain) {
    if (host == domain) return true;
    if (isIpAddress(host) || host.size() <= domain.size()) return false;
    // The dot before the suffix is what keeps "myshop.example" out of "shop.example", while
    // "a.shop.example" matches.
    return host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath == cookiePath) return true;
    if (requestPath.rfind(cookiePath, 0) != 0) return false;
    // The prefix must end at a folder boundary: "/shop" covers "/shop/cart" but not "/shopping".
    // The index is valid because the request path is longer than its prefix here.
    return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

// Where a cookie without a Path applies: the folder of the page that set it.
std::string defaultPath(const std::string& requestPath) {
    // "/shop/cart" gives "/shop", and "/login" gives "/".
    const auto slash = requestPath.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return requestPath.substr(0, slash);
}

}  // namespace

void CookieJar::take(const std::string& url, const HttpHeaders& replyHeaders) {
    Address address;
    if (!split(url, address)) return;
    for (const auto& [name, value] : replyHeaders)
        if (lower(name) == "set-cookie") takeLine(address.scheme, address.host, address.path, value);
}

void CookieJar::takeLine(const std::string& scheme, const std::string& host, const std::string& path,
                         const std::string& line) {
    if (line.size() > kMaxCookieBytes) return;
    std::vector<std::string> parts;
    // Using <= gives even an empty line one part, so parts[0] below exists.
    for (std::size_t start = 0; start <= line.size();) {
        auto semicolon = line.find(';', start);
        if (semicolon == std::string::npos) semicolon = line.size();
        parts.push_back(line.substr(start, semicolon - start));
        start = semicolon + 1;
    }
    const auto equals = parts[0].find('=');
    if (equals == std::string::npos) return;
    Cookie cookie;
    cookie.name = trim(parts[0].substr(0, equals));
    cookie.value = trim(parts[0].substr(equals + 1));
    if (cookie.name.empty()) return;
    // What would break the Cookie line of a later request is no cookie.
    const auto control = [](char c) {
        return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
    };
    if (std::any_of(line.begin(), line.end(), control)) return;
    cookie.domain = host;
    cookie.path = defaultPath(path);
    bool gone = false;
    bool maxAgeSeen = false;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const auto eq = parts[i].find('=');
        // Without an "=", eq is npos and substr takes the whole part, which is how a bare "Secure"
        // becomes a key.
        const std::string key = lower(trim(parts[i].substr(0, eq)));
        const std::string value = eq == std::string::npos ? std::string() : trim(parts[i].substr(eq + 1));
        if (key == "domain" && !value.empty()) {
            std::string domain = lower(value[0] == '.' ? value.substr(1) : value);
            // A site may share its cookie with its own sub-sites, never with another site,
            // and a name of one label ("com", "example") is a whole top-level domain.
            if (domain.empty() || !domainMatches(host, domain)) return;
            if (domain != host && domain.find('.') == std::string::npos) return;
            cookie.domain = domain;
            // This also happens when Domain names the host itself, so the names under it get the
            // cookie as well.
            cookie.hostOnly = false;
        } else if (key == "path" && !value.empty() && value[0] == '/') {
            cookie.path = value;
        } else if (key == "secure") {
            cookie.secure = true;
        } else if (key == "max-age") {
            long long seconds = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // Text that is not wholly a number, or is too large for long long, leaves the
            // attribute ignored, and Expires can still count.
            if (error != std::errc() || end != value.data() + value.size()) continue;
            // Max-Age wins in either order: a later Expires is skipped, and an earlier one has its
            // expiry and gone overwritten here.
            maxAgeSeen = true;
            gone = seconds <= 0;
            cookie.expires = true;
            // The lifetime is capped at ten years, 315360000 seconds, which keeps the sum with the
            // current time small.
            cookie.expiry = now_() + static_cast<std::time_t>(std::min(seconds, 10LL * 365 * 24 * 3600));
        } else if (key == "expires" && !maxAgeSeen) {
            const std::time_t when = curl_getdate(value.c_str(), nullptr);
            if (when == -1) continue;
            cookie.expires = true;
            cookie.expiry = when;
            gone = when <= now_();
        }
    }
    // Leaving before the lookup means a Secure line over plain http neither replaces nor erases a
    // stored cookie.
    if (cookie.secure && scheme != "https") return;

    // Name, domain and path together identify a cookie, so equal names with different paths live
    // side by side.
    const auto same = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& c) {
        return c.name == cookie.name && c.domain == cookie.domain && c.path == cookie.path;
    });
    if (same != cookies_.end()) {
        // A new value keeps the cookie's place: cookies go out oldest first.
        if (gone)
            cookies_.erase(same);  // the site took it back
        else
            *same = std::move(cookie);
        return;
    }
    if (gone) return;
    // The front entry is the one first stored longest ago, even if its value was replaced
    // recently.
    if (cookies_.size() >= kMaxCookies) cookies_.erase(cookies_.begin());
    cookies_.push_back(std::move(cookie));
}

std::string CookieJar::headerFor(const std::string& url) const {
    Address address;
    if (!split(url, address)) return {};
    const std::time_t now = now_();
    std::vector<const Cookie*> sent;
    for (const auto& c : cookies_) {
        // Expired cookies are passed over but stay in the jar, since this method is const.
        if (c.expires && c.expiry <= now) continue;
        if (c.secure && address.scheme != "https") continue;
        // A host-only cookie needs the exact host; others also go to names under their domain.
        if (c.hostOnly ? address.host != c.domain : !domainMatches(address.host, c.domain)) continue;
        if (!pathMatches(address.path, c.path)) continue;
        sent.push_back(&c);
    }
    // The more particular path first, as browsers send them.
    std::stable_sort(sent.begin(), sent.end(),
                     [](const Cookie* a, const Cookie* b) { return a->path.size() > b->path.size(); });
    std::string header;
    // Two matches give "a=1; b=2", and none gives an empty string.
    for (const Cookie* c : sent) header += (header.empty() ? "" : "; ") + c->name + "=" + c->value;
    return header;
}

}  // namespace eng::web
