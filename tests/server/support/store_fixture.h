// Runs the store service in-process on a free loopback port with fresh demo data, and
// speaks to it over HTTP the way the app does.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "store_server.h"

namespace store_test {

using json = nlohmann::json;
using FieldList = std::map<std::string, std::string>;

// "a=1&b=2&" with application/x-www-form-urlencoded escaping, as the app writes bodies.
std::string formBody(const FieldList& fields);

class RunningStore {
public:
    // A new database file under a fresh temporary directory, loaded with the demo data.
    RunningStore();
    // Reopens an existing database file (reset or not).
    RunningStore(const std::filesystem::path& db, bool reset);
    ~RunningStore();

    int port() const { return server_->port(); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port()); }
    const std::filesystem::path& dbPath() const { return db_; }
    httplib::Client client() const;

    // POSTs the fields plus `service` and decodes the reply (a JSON null when undecodable).
    json call(const std::string& service, FieldList fields = {}) const;
    // POSTs a raw body as it stands.
    httplib::Result postRaw(const std::string& body) const;
    // The member's balance of the stamp type, via GetStampSum (0 when not listed).
    long long balance(const std::string& member, int stamp) const;

    void stop();

private:
    void start(bool reset);

    std::filesystem::path dir_;
    std::filesystem::path db_;
    bool ownsDir_ = false;
    std::unique_ptr<store::StoreServer> server_;
    std::thread thread_;
};

// A fixture with a fresh store per test.
class StoreTest : public ::testing::Test {
protected:
    RunningStore store;
};

}  // namespace store_test
