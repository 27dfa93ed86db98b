/*
 * Links the app to its surroundings: opening addresses, the back button, leaving, and moving
 * between foreground and background. Listeners are kept by id, with ids drawn from one shared
 * counter, and each guard is checked just before its listener is called. Addresses pass a scheme
 * check before they reach the opener.
 */
#include "engine/system.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <thread>

#include "engine/console.h"

extern char** environ;

namespace eng {

namespace {
// An address as one console line: control bytes escaped, so an address from outside
// cannot forge further lines.
std::string printableAddress(const std::string& address) { return console::printable(address, 200); }
}  // namespace

bool XdgUrlOpener::open(const std::string& address) {
    // The argument array wants writable strings, hence the local copies. The address travels as
    // one argument, with no shell command line built from it.
    char program[] = "xdg-open";
    std::string argument = address;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    // The result tells only whether the child could be started, not whether a browser showed the
    // page.
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    // Reaped off the loop thread so the app never waits for the browser.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so it is retried; without a completed wait the ended
        // child would stay behind as a zombie.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool ConsoleUrlOpener::open(const std::string& address) {
    console::print("System: headless, would open URL " + printableAddress(address));
    return true;
}

// A null opener selects XdgUrlOpener, so opener_ is set from here on.
System::System(std::string platformName, std::unique_ptr<UrlOpener> opener)
    : platform_(std::move(platformName)),
      opener_(opener ? std::move(opener) : std::make_unique<XdgUrlOpener>()) {}

int System::addBackListener(std::function<bool()> listener, Guard guard) {
    const int id = nextId_++;
    back_[id] = {std::move(listener), std::move(guard)};
    return id;
}

void System::removeBackListener(int id) { back_.erase(id); }

bool System::pressBack() {
    // The ids are copied and each is looked up again, so a listener may add or remove others while
    // it runs. A removed one is skipped, a new one waits for the next press, and the first to
    // return true ends the walk.
    std::vector<int> ids;
    for (const auto& entry : back_) ids.push_back(entry.first);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        auto found = back_.find(*it);
        if (found == back_.end()) continue;
        if (!found->second.guard.alive()) {
            back_.erase(found);
            continue;
        }
        auto fn = found->second.fn;  // the listener may remove itself
        if (fn && fn()) return true;
    }
    return false;
}

int System::addExitListener(std::function<void()> listener, Guard guard) {
    const int id = nextId_++;
    exit_[id] = {std::move(listener), std::move(guard)};
    return id;
}

void System::removeExitListener(int id) { exit_.erase(id); }

void System::notifyExit() {
    if (exitNotified_) return;
    // Set before the calls, so a listener that triggers this again does not start a second round.
    exitNotified_ = true;
    auto listeners = exit_;
    for (auto& [id, listener] : listeners)
        if (listener.guard.alive() && listener.fn) listener.fn();
}

int System::addActiveListener(std::function<void(bool)> listener, Guard guard) {
    const int id = nextId_++;
    active_listeners_[id] = {std::move(listener), std::move(guard)};
    return id;
}

void System::removeActiveListener(int id) { active_listeners_.erase(id); }

void System::notifyActive(bool active) {
    if (active == active_) return;
    active_ = active;
    console::print(active ? "System: app in the foreground" : "System: app in the background");
    auto listeners = active_listeners_;  // a listener may add or remove others
    for (auto& [id, listener] : listeners)
        if (listener.guard.alive() && listener.fn) listener.fn(active);
}

// Runs the exit handler at most once; the exit listeners are not called from here.
void System::requestExit() {
    if (exitRequested_) return;
    exitRequested_ = true;
    console::print("System: exit requested");
    if (exitHandler_) exitHandler_();
}

bool System::isOpenableAddress(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme = address.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    static const char* const allowed[] = {"http", "https", "mailto", "tel", "market", "itms-apps"};
    if (std::none_of(std::begin(allowed), std::end(allowed), [&](const char* s) { return scheme == s; }))
        return false;
    return std::none_of(address.begin(), address.end(),
                        [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool System::openURL(const std::string& address) {
    if (!isOpenableAddress(address)) {
        console::print("System: refused to open address \"" + printableAddress(address) + "\"");
        return false;
    }
    // Printed unescaped, which relies on the check above having refused line breaks and other
    // control bytes.
    console::print("System: open URL " + address);
    const bool opened = opener_->open(address);
    if (!opened) console::print("System: could not open " + address);
    return opened;
}

}  // namespace eng
