#include "picture_decoder.h"

#include <algorithm>

namespace eng::render_detail {

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PictureDecoder::request(const std::filesystem::path& path, const PictureLimits& limits) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pendingLocked(path)) return;
        queue_.push_back({path, limits});
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

bool PictureDecoder::pending(const std::filesystem::path& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pendingLocked(path);
}

bool PictureDecoder::pendingLocked(const std::filesystem::path& path) const {
    if (busy_ && working_ == path) return true;
    if (std::any_of(queue_.begin(), queue_.end(), [&](const Job& job) { return job.path == path; }))
        return true;
    return std::any_of(done_.begin(), done_.end(), [&](const Done& d) { return d.path == path; });
}

std::vector<PictureDecoder::Done> PictureDecoder::takeDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Done> done;
    done.swap(done_);
    return done;
}

void PictureDecoder::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        const Job job = queue_.front();
        queue_.pop_front();
        working_ = job.path;
        busy_ = true;
        lock.unlock();
        Done done{job.path, nullptr, {}};
        done.picture = decodePictureFile(done.path, &done.error, job.limits);
        if (done.picture) done.picture->dropUnusedAlpha();
        lock.lock();
        busy_ = false;
        done_.push_back(std::move(done));
    }
}

}  // namespace eng::render_detail
