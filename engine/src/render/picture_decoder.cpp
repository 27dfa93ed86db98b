/*
 * Each job passes from queue_ to a local copy in run() and then to done_, with one mutex guarding
 * both containers and the flags beside them. request() adds the job and wakes run(), which decodes
 * and shrinks with the mutex released, so callers are not held up by a slow file. A path counts as
 * pending from request() until takeDone() hands it over.
 */
#include "picture_decoder.h"

#include <algorithm>
#include <cstdint>

namespace eng::render_detail {

namespace {
// The picture resampled to width × height as the renderer resamples a picture drawn
// smaller than its file; null when that is not smaller.
cairo_surface_t* shrunk(const Picture& picture, int width, int height) {
    const int pw = picture.pixelWidth(), ph = picture.pixelHeight();
    // Areas are compared, not sides: 100 × 50 from a 200 × 20 file is 5000 against 4000, so it
    // gives null although narrower. The 64-bit products keep large sizes from overflowing int.
    if (width <= 0 || height <= 0 || std::int64_t(width) * height >= std::int64_t(pw) * ph) return nullptr;
    cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* s = cairo_create(scaled);
    cairo_scale(s, double(width) / pw, double(height) / ph);
    cairo_set_source_surface(s, picture.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(s), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(s), CAIRO_EXTEND_PAD);
    cairo_rectangle(s, 0, 0, pw, ph);
    cairo_fill(s);
    cairo_destroy(s);
    cairo_surface_flush(scaled);
    if (cairo_surface_status(scaled) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(scaled);
        return nullptr;
    }
    return scaled;
}
}  // namespace

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so run() cannot test its wait condition, miss this change and then
        // sleep through the notify.
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // Must come before done_ is read: the worker may still push one last result.
    if (thread_.joinable()) thread_.join();
    // Pictures finished but never taken (the program ends while a scene is being prepared)
    // still own their resampled copies.
    for (Done& done : done_)
        if (done.scaled) cairo_surface_destroy(done.scaled);
}

void PictureDecoder::request(const std::filesystem::path& path, const PictureLimits& limits, int width,
                             int height) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the path is compared, so a repeat with another size or other limits is dropped
        // while the first is pending.
        if (pendingLocked(path)) return;
        queue_.push_back({path, limits, width, height});
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

bool PictureDecoder::pending(const std::filesystem::path& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pendingLocked(path);
}

bool PictureDecoder::pendingLocked(const std::filesystem::path& path) const {
    // working_ keeps the last path after its job ends; busy_ tells whether it still counts.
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
        if (done.picture) done.scaled = shrunk(*done.picture, job.width, job.height);
        lock.lock();
        // Cleared under the same lock as the push, so pending() never sees the file in neither
        // place.
        busy_ = false;
        done_.push_back(std::move(done));
    }
}

}  // namespace eng::render_detail
