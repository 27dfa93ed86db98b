#include "engine/shared_downloads.h"

#include <algorithm>

namespace eng {

void SharedDownloads::download(HttpRequest req, std::string fileName, BaseDir dir, DownloadListener listener,
                               Guard guard) {
    Key key{dir, fileName};
    Running& entry = running_[key];
    entry.listeners.push_back({std::move(listener), std::move(guard)});
    if (entry.id && entry.url == req.url) return;
    // A new file, or the same file from another address: the older transfer must not land
    // after this one and put the older picture back.
    if (entry.id) http_.cancel(entry.id);
    entry.url = req.url;
    // Bound to this object, not to the first listener: the others may outlive it.
    const RequestId id = http_.download(
        std::move(req), std::move(fileName), dir,
        [this, key](const DownloadEvent& event) { forward(key, event); }, lifetime_.guard());
    // A client may refuse at once and still report later; the entry waits for that.
    if (auto found = running_.find(key); found != running_.end()) found->second.id = id;
}

void SharedDownloads::forward(const Key& key, const DownloadEvent& event) {
    auto found = running_.find(key);
    if (found == running_.end()) return;
    const bool ended = event.phase == DownloadEvent::Phase::Ended;
    std::erase_if(found->second.listeners, [](const Listener& l) { return !l.guard.alive(); });
    if (found->second.listeners.empty()) {
        if (!ended) http_.cancel(found->second.id);  // nobody left to show the file
        running_.erase(found);
        return;
    }
    // A listener may ask for the same file again (after Ended: anew) or start other
    // downloads; it works on a list of its own.
    std::vector<Listener> listeners = ended ? std::move(found->second.listeners) : found->second.listeners;
    if (ended) {
        running_.erase(found);
    } else {
        for (auto& l : found->second.listeners) l.began = true;
    }
    const Guard self = lifetime_.guard();
    for (auto& l : listeners) {
        if (!self.alive()) return;
        if (!l.guard.alive() || !l.listener) continue;
        if (l.began && event.phase == DownloadEvent::Phase::Began) continue;  // a replacing download
        if (!l.began && event.phase != DownloadEvent::Phase::Began) {
            DownloadEvent began = event;
            began.phase = DownloadEvent::Phase::Began;
            began.isError = false;
            began.errorMessage.clear();
            began.path.clear();
            l.listener(began);
            if (!self.alive()) return;
            if (!l.guard.alive()) continue;
        }
        l.listener(event);
    }
}

}  // namespace eng
