/*
 * Feeds a poll loop from a file descriptor and from termination signals. Each source adds its
 * descriptor in collectFds and does its work in dispatch, which must return at once when nothing
 * is waiting. Signals reach the loop through a pipe, so onSignal runs in dispatch and not inside
 * the signal handler.
 */
#include "shell/fd_sources.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace shell {

FdReader::FdReader(int fd, std::function<void(std::string_view)> onBytes, std::function<void()> onEnd)
    : fd_(fd), onBytes_(std::move(onBytes)), onEnd_(std::move(onEnd)) {}

void FdReader::collectFds(std::vector<pollfd>& fds) {
    if (!ended_) fds.push_back(pollfd{fd_, POLLIN, 0});
}

void FdReader::dispatch() {
    if (ended_) return;
    // The loop dispatches every source on every pass; read only what is there now.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return;
    if (!(p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return;
    char buffer[16384];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
        // The view points into the local buffer, so the callback must copy what it wants to keep.
        onBytes_(std::string_view(buffer, static_cast<std::size_t>(n)));
        return;
    }
    // Not an end, just nothing to read yet. End of file and other errors end the reader for good.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    ended_ = true;
    if (onEnd_) onEnd_();
}

namespace {
int signalPipe[2] = {-1, -1};

// The interrupted code may be about to read errno, so write must not leave its own value there.
extern "C" void onTerminationSignal(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] auto ignored = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}
}  // namespace

SignalSource::SignalSource(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

SignalSource::~SignalSource() {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
}

void SignalSource::collectFds(std::vector<pollfd>& fds) {
    if (signalPipe[0] >= 0) fds.push_back(pollfd{signalPipe[0], POLLIN, 0});
}

void SignalSource::dispatch() {
    if (signalPipe[0] < 0) return;
    unsigned char byte = 0;
    // The pipe is non-blocking, so the loop ends once it is drained.
    while (::read(signalPipe[0], &byte, 1) == 1)
        if (onSignal_) onSignal_(byte);
}

}  // namespace shell
