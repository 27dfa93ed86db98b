// The stand-in store service for the end-to-end tests: `velora-store --port 0 --reset` on a
// database in the test's folder, its address read from the "listening on" line, stopped
// with the object; and web-service calls asked of it directly.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace e2e {

class StoreProcess {
public:
    StoreProcess(const std::filesystem::path& folder, const std::filesystem::path& binary);
    ~StoreProcess();
    StoreProcess(const StoreProcess&) = delete;
    StoreProcess& operator=(const StoreProcess&) = delete;

    // "http://127.0.0.1:<port>", or empty when the service never said where it listens.
    const std::string& address() const { return address_; }
    // The service's database file (what a tester would open with sqlite3).
    const std::filesystem::path& database() const { return database_; }

    // One web-service operation (a form body such as "service=GetStampSum&memberid=…"):
    // the decoded reply, a discarded value when it is not JSON, null when nothing came.
    nlohmann::json call(const std::string& body) const;

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    std::thread drain_;
    std::string address_;
    std::filesystem::path database_;
};

}  // namespace e2e
