/*
 * Starts the store program as a child process with its output on a pipe, and blocks in the
 * constructor until a line carries the listening address or the output ends. From then on a
 * background thread reads that stream, while each call opens its own HTTP client on the stored
 * address. The destructor stops and reaps the child first, because the end of its output is what
 * lets the reader thread finish and be joined.
 */
#include "store_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

#include <httplib.h>

namespace e2e {

StoreProcess::StoreProcess(const std::filesystem::path& folder, const std::filesystem::path& binary)
    : database_(folder / "store.db") {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        const std::string db = database_.string();
        ::execl(binary.c_str(), binary.c_str(), "--port", "0", "--db", db.c_str(), "--reset",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid_ < 0) {
        ::close(pipeFds[0]);
        return;
    }
    out_ = ::fdopen(pipeFds[0], "r");
    const std::string marker = "listening on ";
    char buf[512];
    while (out_ && std::fgets(buf, sizeof buf, out_)) {
        const std::string line(buf);
        const auto at = line.find(marker);
        if (at == std::string::npos) continue;
        address_ = line.substr(at + marker.size());
        // fgets keeps the line's newline, which would otherwise become part of the URL.
        while (!address_.empty() && std::isspace(static_cast<unsigned char>(address_.back())))
            address_.pop_back();
        break;
    }
    // Keep reading so the service never blocks on a full pipe.
    if (out_)
        drain_ = std::thread([f = out_] {
            char rest[4096];
            while (std::fgets(rest, sizeof rest, f)) {
            }
        });
}

StoreProcess::~StoreProcess() {
    // After a failed fork the pid is -1, which kill would take as every process it may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (drain_.joinable()) drain_.join();
    if (out_) std::fclose(out_);
}

nlohmann::json StoreProcess::call(const std::string& body) const {
    if (address_.empty()) return nullptr;
    httplib::Client client(address_);
    const auto reply = client.Post("/api/webservice.php", body, "application/x-www-form-urlencoded");
    if (!reply) return nullptr;
    return nlohmann::json::parse(reply->body, nullptr, false);
}

}  // namespace e2e
