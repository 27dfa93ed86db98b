// A helper thread that decodes picture files handed to it, so that a scene's pictures are
// ready before its first frame: the event thread asks, goes on, and takes the finished
// pictures when it next looks. Started at the first request; the destructor waits for the
// file being decoded and drops the rest, with whatever was decoded and never taken.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/image_cache.h"
#include "engine/picture_decode.h"

namespace eng::render_detail {

class PictureDecoder {
public:
    struct Done {
        std::filesystem::path path;
        std::shared_ptr<Picture> picture;  // null: the file could not be decoded
        std::string error;
        // The picture resampled to the size asked for, when that is smaller than the file
        // (owned by whoever takes it); null otherwise.
        cairo_surface_t* scaled = nullptr;
    };

    PictureDecoder() = default;
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Queues a file, to be decoded within `limits` (once: a file already waiting or being
    // decoded is not queued again).
    // `width` × `height` (when given) is the device size it will be drawn at.
    void request(const std::filesystem::path& path, const PictureLimits& limits, int width = 0,
                 int height = 0);
    // Whether a file is waiting or being decoded, or done and not yet taken.
    bool pending(const std::filesystem::path& path) const;
    // The files decoded since the last call, in the order they finished.
    std::vector<Done> takeDone();

private:
    void run();
    bool pendingLocked(const std::filesystem::path& path) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    struct Job {
        std::filesystem::path path;
        PictureLimits limits;
        int width = 0, height = 0;
    };
    std::deque<Job> queue_;
    std::filesystem::path working_;
    bool busy_ = false;
    std::vector<Done> done_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace eng::render_detail
