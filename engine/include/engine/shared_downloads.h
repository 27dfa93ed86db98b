// One download per file: asking for a file of a directory that a download still in flight
// is writing joins that download instead of fetching the same file again. Pages that show
// the same picture (a stamp type named by many records) share one transfer.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/http.h"
#include "engine/lifetime.h"

namespace eng {

class SharedDownloads {
public:
    explicit SharedDownloads(HttpClient& http) : http_(http) {}
    SharedDownloads(const SharedDownloads&) = delete;
    SharedDownloads& operator=(const SharedDownloads&) = delete;

    // As HttpClient::download. An ask for the file and address of a running download joins
    // it: the listener hears Began (if it came before) when its next event comes, then the
    // events from there on and the one Ended. An ask for that file from another address
    // replaces the running download (the file is to hold the newest picture of its name;
    // the member's QR code keeps its name when another member logs in), and its listeners
    // hear the new one. The transfer stops only once every listener's owner is gone.
    void download(HttpRequest req, std::string fileName, BaseDir dir, DownloadListener listener,
                  Guard guard = {});

    // How many files are being downloaded now.
    std::size_t inFlight() const { return running_.size(); }

private:
    struct Listener {
        DownloadListener listener;
        Guard guard;
        bool began = false;
    };
    struct Running {
        RequestId id;
        std::string url;
        std::vector<Listener> listeners;
    };
    using Key = std::pair<BaseDir, std::string>;

    void forward(const Key& key, const DownloadEvent& event);

    HttpClient& http_;
    std::map<Key, Running> running_;
    Lifetime lifetime_;
};

}  // namespace eng
