/*
 * Brings up one HTTP server over one pool of database connections and answers web service calls,
 * QR pictures, store pictures and store pages on it. The constructor does everything up to binding
 * the port, so run() only has to serve a server that is already complete. Web service calls and
 * pages borrow a connection from the shared pool, while QR codes and store pictures need none: the
 * pictures are built once, before the port is bound. The bound port also serves as the fallback
 * for addresses put into replies.
 */
#include "store_server.h"

#include <cstdio>
#include <stdexcept>

#include "demo_data.h"
#include "password_reset.h"
#include "qr_image.h"
#include "schema.h"
#include "store_pages.h"

namespace store {

namespace {
constexpr const char* kJson = "application/json; charset=utf-8";

// Host header values we echo into addresses: host name or address, optional port.
bool plausibleHost(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}
// One cookie's value from a Cookie header; only member-id-like values are taken.
std::string cookieValue(const std::string& header, const std::string& name) {
    size_t pos = 0;
    while (pos < header.size()) {
        size_t end = header.find(';', pos);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(pos, end - pos);
        size_t first = pair.find_first_not_of(' ');
        if (first != std::string::npos) pair = pair.substr(first);
        if (pair.rfind(name + "=", 0) == 0) {
            std::string value = pair.substr(name.size() + 1);
            // The shop's cookie is a token of hex digits; anything else is no cookie of ours.
            bool plain = !value.empty() && value.size() <= 64;
            for (char c : value) plain = plain && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
            // The first cookie of that name decides, even when its value is refused:
            // velora_shop=3F gives an empty string because capitals are not taken, and a later
            // velora_shop=3f is not looked at.
            return plain ? value : std::string();
        }
        pos = end + 1;
    }
    return {};
}
}  // namespace

StoreServer::StoreServer(ServerOptions options) : options_(std::move(options)) {
    if (options_.dbPath.empty()) throw std::runtime_error("no database file given");
    pool_ = std::make_unique<Pool>(options_.dbPath, options_.dbConnections);
    {
        // The schema comes first because the emptiness check and the demo data need its tables,
        // and the pictures come last so that they see the data just loaded. The scope ends the
        // lease before serving starts.
        Lease lease = pool_->acquire();
        createSchema(*lease);
        if (options_.reset || databaseIsEmpty(*lease)) loadDemoData(*pool_, *lease);
        {
            WriteTransaction tx(*pool_, *lease);
            retireExpiredResets(*lease);
            tx.commit();
        }
        pictures_.build(*lease);
    }
    service_ = std::make_unique<WebService>(*pool_);
    http_.set_payload_max_length(WebService::kMaxBody);
    http_.set_keep_alive_max_count(1000);
    http_.set_tcp_nodelay(true);  // headers and body go out in separate writes
    // SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which would let a
    // second store silently share a port that is already taken.
    http_.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    installRoutes();
    // Port 0 lets the system choose. Both branches give -1 on failure, so one check covers them.
    // port_ keeps the real number, say 40123, while options_.port stays 0.
    port_ = options_.port == 0 ? http_.bind_to_any_port(options_.host)
                               : (http_.bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port_ <= 0)
        throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
}

StoreServer::~StoreServer() { stop(); }

bool StoreServer::run() { return http_.listen_after_bind(); }

void StoreServer::stop() { http_.stop(); }

void StoreServer::waitUntilReady() const {
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string StoreServer::baseUrl(const httplib::Request& req) const {
    if (!options_.publicUrl.empty()) return options_.publicUrl;
    std::string host = req.get_header_value("Host");
    // A missing or implausible Host falls back to the configured host with the bound port;
    // options_.port would give :0 when the system chose the port.
    if (!plausibleHost(host)) host = options_.host + ":" + std::to_string(port_);
    return "http://" + host;
}

void StoreServer::installRoutes() {
    http_.Post("/api/webservice.php", [this](const httplib::Request& req, httplib::Response& res) {
        // Stored texts that are not UTF-8 (a client may send any bytes) are answered with
        // replacement characters instead of failing every later reply that carries them.
        res.set_content(
            service_->handle(req.body, baseUrl(req)).dump(-1, ' ', false, json::error_handler_t::replace),
            kJson);
    });
    // Anything that is not the form POST on the web service path still answers in JSON.
    http_.Get("/api/webservice.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(failRecord("use POST").dump(), kJson);
    });

    http_.Get("/v1/create-qr-code/?", [](const httplib::Request& req, httplib::Response& res) {
        if (!req.has_param("data")) {
            res.status = 400;
            res.set_content("data missing", "text/plain; charset=utf-8");
            return;
        }
        int size = qrSizeFromQuery(req.get_param_value("size"));
        auto png = qrPng(req.get_param_value("data"), size);
        if (!png) {
            res.status = 400;
            res.set_content("text too long for a QR code", "text/plain; charset=utf-8");
            return;
        }
        res.set_content(*png, "image/png");
    });

    // The library tries handlers in the order they were added, so this pattern has to precede
    // /velora/.*, which also matches picture paths. A missing picture gets its 404 here and is not
    // handed to the page renderer.
    http_.Get(R"(/velora/app/.+\.png)", [this](const httplib::Request& req, httplib::Response& res) {
        if (const std::string* png = pictures_.find(req.path)) {
            res.set_content(*png, "image/png");
        } else {
            res.status = 404;
            res.set_content("no such picture", "text/plain; charset=utf-8");
        }
    });

    http_.Get(R"(/velora/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        PageRequest page{
            req.path, {}, req.remote_addr, cookieValue(req.get_header_value("Cookie"), "velora_shop")};
        // req.params can hold a name several times; assignment keeps the last, so ?a=1&a=2 gives
        // the page a=2.
        for (const auto& [k, v] : req.params) page.params[k] = v;
        std::optional<PageReply> reply;
        // Caught here so that a failed page answers in plain text and not with the JSON of the
        // server-wide exception handler. The lease ends with the block, before the response is
        // filled in.
        try {
            Lease lease = pool_->acquire();
            reply = pages_.render(*pool_, *lease, page);
        } catch (const std::exception&) {
            res.status = 500;
            res.set_content("store page failed", "text/plain; charset=utf-8");
            return;
        }
        if (!reply) {
            res.status = 404;
            res.set_content("no such page", "text/plain; charset=utf-8");
            return;
        }
        // The value must stay within 64 lower-case hex digits, or cookieValue() drops it on the
        // next request. The path makes browsers send it back only under /velora/shop.
        if (!reply->shopCookie.empty())
            res.set_header("Set-Cookie",
                           "velora_shop=" + reply->shopCookie + "; Path=/velora/shop; HttpOnly");
        res.set_content(reply->body, reply->contentType);
    });

    // Runs for every status from 400 up, also those set by the handlers above; the path test
    // leaves their texts alone. A body over kMaxBody is refused with 413 before the POST handler
    // runs, so its record is made here.
    http_.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/api/webservice.php") {
            res.set_content(failRecord(res.status == 413 ? "request too large" : "bad request").dump(),
                            kJson);
        }
    });
    http_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(failRecord("internal error").dump(), kJson);
    });
}

}  // namespace store
