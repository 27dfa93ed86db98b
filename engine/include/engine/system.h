// The phone around the app: the platform name, the back key (listeners may handle it), the
// background and foreground events, the app-exit event, the exit request and opening an address outside the
// app.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/lifetime.h"

namespace eng {

// Hands an address to whatever opens it outside the app.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const std::string& address) = 0;
};

// The desktop's opener: xdg-open, started without a shell and not waited for.
class XdgUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& address) override;
};

// Headless runs: nothing is started on the host; the address goes to the console
// ("System: headless, would open URL ...") for whoever reads the run.
class ConsoleUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& address) override;
};

// Tests: remembers what it was asked to open.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

class System {
public:
    explicit System(std::string platformName = "android", std::unique_ptr<UrlOpener> opener = nullptr);

    const std::string& platformName() const { return platform_; }
    void setPlatformName(std::string name) { platform_ = std::move(name); }

    // Back key: listeners run newest first until one returns true (handled).
    int addBackListener(std::function<bool()> listener, Guard guard = {});
    void removeBackListener(int id);
    // True when a listener handled the key; otherwise the shell runs its default action.
    bool pressBack();

    // App exit: every listener runs once, when the app is about to end.
    int addExitListener(std::function<void()> listener, Guard guard = {});
    void removeExitListener(int id);
    void notifyExit();

    // The app goes to the background (false) and comes back to the foreground (true): each
    // listener hears every change; the same state twice in a row is one change.
    int addActiveListener(std::function<void(bool active)> listener, Guard guard = {});
    void removeActiveListener(int id);
    void notifyActive(bool active);
    bool active() const { return active_; }

    // The app asks to end; the shell watches the flag or the handler.
    void requestExit();
    bool exitRequested() const { return exitRequested_; }
    void setExitRequestHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }

    // Opens an address outside the app (http, https, mailto, tel and store links only).
    // False when the address is refused or could not be handed over.
    bool openURL(const std::string& address);
    static bool isOpenableAddress(const std::string& address);

private:
    template <class Fn>
    struct Listener {
        Fn fn;
        Guard guard;
    };

    std::string platform_;
    std::unique_ptr<UrlOpener> opener_;
    int nextId_ = 1;
    std::map<int, Listener<std::function<bool()>>> back_;
    std::map<int, Listener<std::function<void()>>> exit_;
    std::map<int, Listener<std::function<void(bool)>>> active_listeners_;
    bool active_ = true;
    bool exitNotified_ = false;
    bool exitRequested_ = false;
    std::function<void()> exitHandler_;
};

}  // namespace eng
