// Full brightness while a code is on screen for a scanner: a page or scene that shows one
// keeps a hold for as long as it lives; with any hold the screen is at full brightness, and
// it goes back to the phone's own setting when the last hold ends, while the app is in the
// background, and when the app ends.
#pragma once

#include <memory>

#include "engine/lifetime.h"

namespace eng {
class ScreenBrightness;
class System;
}  // namespace eng

namespace velora {

class CodeBrightness {
    struct State;

public:
    // Either may be null (no brightness offered, or no app events): holds then do nothing.
    CodeBrightness(eng::ScreenBrightness* screen, eng::System* system);
    ~CodeBrightness();  // the app ends: the phone's setting again
    CodeBrightness(const CodeBrightness&) = delete;
    CodeBrightness& operator=(const CodeBrightness&) = delete;

    // Held from construction to destruction; may outlive the CodeBrightness harmlessly.
    class Hold {
    public:
        Hold() = default;
        ~Hold();
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        friend class CodeBrightness;
        explicit Hold(std::weak_ptr<State> state);
        void release();
        std::weak_ptr<State> state_;
    };

    Hold hold();

private:
    std::shared_ptr<State> state_;
    eng::Lifetime lifetime_;
};

}  // namespace velora
