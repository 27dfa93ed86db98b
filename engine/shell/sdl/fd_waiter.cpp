/*
 * Wakes the main thread through an SDL event when a descriptor is ready. After arm, the thread
 * polls a copy of the list plus the read end of a private pipe. A write to that pipe, from disarm
 * or the destructor, breaks the otherwise endless poll.
 */
#include "fd_waiter.h"

#include <fcntl.h>
#include <unistd.h>

#include "sdl_library.h"

namespace shell {

FdWaiter::FdWaiter(std::uint32_t wakeEvent) : wakeEvent_(wakeEvent) {
    // With both ends at -1, arm returns early and the thread never polls.
    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe_[0] = wakePipe_[1] = -1;
    thread_ = std::thread([this] { run(); });
}

FdWaiter::~FdWaiter() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (wakePipe_[1] >= 0) [[maybe_unused]]
        auto n = ::write(wakePipe_[1], "q", 1);
    thread_.join();
    for (int fd : wakePipe_)
        if (fd >= 0) ::close(fd);
}

void FdWaiter::arm(std::vector<pollfd> fds) {
    if (fds.empty() || wakePipe_[0] < 0) return;
    {
        std::lock_guard lock(mutex_);
        fds_ = std::move(fds);
        armed_ = true;
    }
    changed_.notify_all();
}

void FdWaiter::disarm() {
    std::unique_lock lock(mutex_);
    if (!armed_ && !polling_) return;
    armed_ = false;
    if (polling_) {
        [[maybe_unused]] auto n = ::write(wakePipe_[1], "w", 1);
        changed_.wait(lock, [this] { return !polling_; });
    }
    // A byte left behind would end the next poll at once as woken, with no event pushed. The pipe
    // is non-blocking, so the read fails once it is empty.
    char drain[64];
    while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
    }
}

void FdWaiter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || armed_; });
        if (quit_) return;
        std::vector<pollfd> fds = fds_;
        fds.push_back(pollfd{wakePipe_[0], POLLIN, 0});
        polling_ = true;
        armed_ = false;  // one wake-up per arming: the main thread arms again after its pass
        lock.unlock();
        const int ready = ::poll(fds.data(), fds.size(), -1);
        const bool woken = fds.back().revents != 0;
        lock.lock();
        polling_ = false;
        changed_.notify_all();
        if (quit_) return;
        // A poll ended through the pipe pushes nothing, as the main thread is already awake.
        if (ready > 0 && !woken) {
            SDL_Event event{};
            event.type = wakeEvent_;
            sdl::api().PushEvent(&event);
        }
    }
}

}  // namespace shell
