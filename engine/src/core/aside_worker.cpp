/*
 * Runs jobs one at a time on a thread started by the first submit(). run() takes them from queue_,
 * and hand() puts each follow-up in finished_ and writes a byte to a pipe, which wakes the loop to
 * call takeFinished(). One mutex guards the queue, the flags and the finished list.
 */
#include "aside_worker.h"

#include <fcntl.h>
#include <unistd.h>

namespace eng {

AsideWorker::AsideWorker() {
    int fds[2];
    // Non-blocking on both ends: the drain loop stops at an empty pipe, and a full pipe does not
    // stall the worker.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
    }
}

AsideWorker::~AsideWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Joined before the pipe is closed, since the running job may still write to it.
    if (thread_.joinable()) thread_.join();
    queue_.clear();
    finished_.clear();
    if (wakeRead_ >= 0) ::close(wakeRead_);
    if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

void AsideWorker::submit(std::function<void(const HandBack&)> work, std::function<void()> done, Guard guard) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({std::move(work), {std::move(done), std::move(guard)}});
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

std::size_t AsideWorker::outstanding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + (running_ ? 1 : 0) + finished_.size();
}

bool AsideWorker::hasFinished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !finished_.empty();
}

void AsideWorker::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !running_; });
}

std::vector<AsideWorker::Finished> AsideWorker::takeFinished() {
    char drain[64];
    // Drained before the list is taken: a hand-back arriving in between costs a spare wake-up, not
    // a lost one.
    while (wakeRead_ >= 0 && ::read(wakeRead_, drain, sizeof drain) > 0) {
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Finished> taken;
    taken.swap(finished_);
    return taken;
}

void AsideWorker::hand(Finished finished) {
    finished_.push_back(std::move(finished));
    if (wakeWrite_ >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto wrote = ::write(wakeWrite_, &byte, 1);
    }
}

void AsideWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // Stopping wins over waiting jobs.
        if (stop_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        // handBack takes the same mutex, so holding it during the work would deadlock.
        lock.unlock();
        const HandBack handBack = [this, guard = job.then.guard](std::function<void()> fn) {
            std::lock_guard<std::mutex> handing(mutex_);
            hand({std::move(fn), guard});
        };
        if (job.work) job.work(handBack);
        job.work = nullptr;  // what the work held goes here, not on the event thread
        lock.lock();
        running_ = false;
        // Under the same lock as clearing running_, so outstanding() never misses the job in
        // between.
        hand(std::move(job.then));
        idle_.notify_all();
    }
}

}  // namespace eng
