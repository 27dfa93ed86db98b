// The loop's helper thread: work too long for one frame (decoding a long reply) runs here,
// and what is to follow it on the event thread waits until the loop next takes it: what
// the work hands back on its way (a long list's first rows) and its `done`. The loop
// sleeps on wakeFd() while anything is out, so a job's hand-back or end wakes it.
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

    // What a job's work calls to have `fn` run on the event thread before the job's `done`.
    using HandBack = std::function<void(std::function<void()> fn)>;

    AsideWorker();
    // Waits for the job that is running; the jobs still waiting and what is finished are
    // dropped with whatever their closures own.
    ~AsideWorker();
    AsideWorker(const AsideWorker&) = delete;
    AsideWorker& operator=(const AsideWorker&) = delete;

    void submit(std::function<void(const HandBack&)> work, std::function<void()> done, Guard guard);
    // Readable once a job has handed something back or finished and it is not taken yet.
    int wakeFd() const { return wakeRead_; }
    // Jobs submitted whose `done` has not been taken yet.
    std::size_t outstanding() const;
    bool hasFinished() const;
    // Blocks until no job waits or runs (a manual clock's loop: time stands still meanwhile).
    void waitIdle();
    // What the jobs handed back and their `done`s, in the order they came.
    std::vector<Finished> takeFinished();

private:
    struct Job {
        std::function<void(const HandBack&)> work;
        Finished then;
    };
    void run();
    void hand(Finished finished);  // with mutex_ held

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
