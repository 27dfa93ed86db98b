// The loop's helper thread: work too long for one frame (decoding a long reply) runs here,
// and what is to follow it on the event thread waits until the loop next takes it. The
// loop sleeps on wakeFd() while anything is out, so a finished job wakes it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/lifetime.h"

namespace eng {

class AsideWorker {
public:
    struct Finished {
        std::function<void()> done;
        Guard guard;
    };

    AsideWorker();
    // Waits for the job that is running; the jobs still waiting and what is finished are
    // dropped with whatever their closures own.
    ~AsideWorker();
    AsideWorker(const AsideWorker&) = delete;
    AsideWorker& operator=(const AsideWorker&) = delete;

    void submit(std::function<void()> work, std::function<void()> done, Guard guard);
    // Readable once a job has finished and not yet been taken.
    int wakeFd() const { return wakeRead_; }
    // Jobs submitted whose `done` has not been taken yet.
    std::size_t outstanding() const;
    bool hasFinished() const;
    // Blocks until no job waits or runs (a manual clock's loop: time stands still meanwhile).
    void waitIdle();
    // The finished jobs in the order they were submitted.
    std::vector<Finished> takeFinished();

private:
    struct Job {
        std::function<void()> work;
        Finished then;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool running_ = false;
    std::vector<Finished> finished_;
    bool stop_ = false;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
};

}  // namespace eng
