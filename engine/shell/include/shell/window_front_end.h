// The desktop simulator: the device screen in an SDL window. The mouse becomes touches,
// the keyboard types into the focused field (SDL text input, so an input method's Thai
// arrives), Escape is the Android back key, F12 saves a screenshot into the data folder,
// closing the window is the app-exit event, and an open scanner gets a panel of its own.
#pragma once

#include <memory>
#include <string>

#include "shell/front_end.h"
#include "shell/options.h"

namespace shell {

class SessionRecorder;

class WindowFrontEnd {
public:
    // Null (with the reason in `error`) when no window can be opened.
    static std::unique_ptr<WindowFrontEnd> open(DeviceSize device, const std::string& title,
                                                std::string& error);
    ~WindowFrontEnd();

    // Runs until the loop is told to quit or the window is closed; what the tester does is
    // told to `recorder` when there is one (--record).
    void run(Services& services, const RunSwitches& switches, FrameCounter& frames,
             SessionRecorder* recorder = nullptr);

    struct Impl;

private:
    explicit WindowFrontEnd(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace shell
