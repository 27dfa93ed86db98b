/*
 * Downloads an image to a file and turns the stream of download events into one final callback,
 * for success and failure alike.
 */
#include "engine/remote_image.h"

namespace eng {

RequestId loadRemoteImage(HttpClient& http, std::string url, std::string fileName, BaseDir dir,
                          std::function<void(const RemoteImage&)> done, Guard guard) {
    // fileName is copied, not moved, because the lambda captures it within the same call.
    return http.download(
        HttpRequest{"GET", std::move(url), {}, {}}, fileName, dir,
        [done = std::move(done), fileName, dir](const DownloadEvent& event) {
            if (event.phase != DownloadEvent::Phase::Ended || !done) return;
            done(RemoteImage{!event.isError, fileName, dir, event.errorMessage});
        },
        std::move(guard));
}

}  // namespace eng
