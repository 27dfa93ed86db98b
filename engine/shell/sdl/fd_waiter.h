// SDL cannot wait on descriptors, so while the window sleeps in SDL_WaitEventTimeout a
// small thread polls the loop's descriptors (network sockets, script input) and pushes an
// SDL event when one is ready. Only the waiting happens there; all callbacks still run on
// the main thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>

namespace shell {

class FdWaiter {
public:
    // `wakeEvent` is the SDL event type pushed when a descriptor is ready.
    explicit FdWaiter(std::uint32_t wakeEvent);
    ~FdWaiter();
    FdWaiter(const FdWaiter&) = delete;
    FdWaiter& operator=(const FdWaiter&) = delete;

    // Starts watching these descriptors (main thread, before it sleeps).
    void arm(std::vector<pollfd> fds);
    // Stops watching and returns once the thread no longer polls (main thread, after it
    // woke up for whatever reason).
    void disarm();

private:
    void run();

    std::uint32_t wakeEvent_;
    int wakePipe_[2] = {-1, -1};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<pollfd> fds_;
    bool armed_ = false;
    bool polling_ = false;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace shell
