/*
 * Starts a store server on a thread of the test process and gives tests an HTTP way into it. Both
 * constructors end in start, which launches the server and waits until it is ready, so a client
 * can connect as soon as the object exists. A call becomes a form body, goes out through postRaw
 * and comes back as JSON, from which balance picks one figure.
 */
#include "store_fixture.h"

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>

#include "engine/percent_codec.h"

namespace store_test {

namespace {
std::filesystem::path freshDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("velora-store-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

std::string formBody(const FieldList& fields) {
    std::string body;
    for (const auto& [name, value] : fields)
        body += eng::formEncode(name) + "=" + eng::formEncode(value) + "&";
    return body;
}

RunningStore::RunningStore() : dir_(freshDir()), db_(dir_ / "store.db"), ownsDir_(true) { start(true); }

RunningStore::RunningStore(const std::filesystem::path& db, bool reset) : db_(db) { start(reset); }

void RunningStore::start(bool reset) {
    store::ServerOptions options;
    options.dbPath = db_.string();
    options.reset = reset;
    server_ = std::make_unique<store::StoreServer>(options);
    thread_ = std::thread([this] { server_->run(); });
    server_->waitUntilReady();
}

RunningStore::~RunningStore() {
    stop();
    if (ownsDir_) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

// The server has to be told to stop before the join, or the join would wait on run, and the object
// is freed last because the thread uses it. A second call finds no server and returns.
void RunningStore::stop() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

httplib::Client RunningStore::client() const {
    httplib::Client c("127.0.0.1", port());
    c.set_read_timeout(30, 0);
    return c;
}

httplib::Result RunningStore::postRaw(const std::string& body) const {
    return client().Post("/api/webservice.php", body, "application/x-www-form-urlencoded");
}

json RunningStore::call(const std::string& service, FieldList fields) const {
    fields["service"] = service;
    auto res = postRaw(formBody(fields));
    if (!res) return json();
    return json::parse(res->body, nullptr, false);
}

long long RunningStore::balance(const std::string& member, int stamp) const {
    json list = call("GetStampSum", {{"memberid", member}});
    if (!list.is_array()) return 0;
    for (const auto& r : list)
        if (r.value("id", 0) == stamp) return r.value("Remain", 0LL);
    return 0;
}

}  // namespace store_test
