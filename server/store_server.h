// The stand-in store service in one object: web service, store web server (pictures and
// pages) and the QR-code image service, over one SQLite database.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "database.h"
#include "picture_library.h"
#include "store_pages.h"
#include "web_service.h"

namespace store {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0 picks a free port
    std::string dbPath;
    bool reset = false;
    std::string publicUrl;  // when set, the base of every address handed out
    int dbConnections = 8;
};

class StoreServer {
public:
    // Opens the database (loading demo data on --reset or into a new database), draws the
    // pictures and binds the port. Throws std::runtime_error when any of that fails.
    explicit StoreServer(ServerOptions options);
    ~StoreServer();

    int port() const { return port_; }
    // Serves until stop(); returns false when the server could not run.
    bool run();
    void stop();
    // Blocks until the server accepts connections (for tests that run it on a thread).
    void waitUntilReady() const;

private:
    void installRoutes();
    std::string baseUrl(const httplib::Request& req) const;

    ServerOptions options_;
    std::unique_ptr<Pool> pool_;
    std::unique_ptr<WebService> service_;
    PictureLibrary pictures_;
    StorePages pages_;
    httplib::Server http_;
    int port_ = 0;
};

}  // namespace store
