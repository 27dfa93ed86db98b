/*
 * Turns the screen to full brightness and back from one State: holds, the app's activity and its
 * exit each change a field there and then call apply, which alone speaks to the screen.
 */
#include "lib/code_brightness.h"

#include "engine/brightness.h"
#include "engine/system.h"

namespace velora {

struct CodeBrightness::State {
    eng::ScreenBrightness* screen = nullptr;
    int holds = 0;
    bool active = true;
    bool ended = false;
    bool raised = false;

    void apply() {
        if (!screen) return;
        const bool wanted = holds > 0 && active && !ended;
        // The screen is told of changes only: a second hold, or a release that leaves another,
        // sends nothing.
        if (wanted == raised) return;
        raised = wanted;
        if (wanted)
            screen->setLevel(1.0);
        else
            screen->restore();
    }
};

CodeBrightness::CodeBrightness(eng::ScreenBrightness* screen, eng::System* system)
    : state_(std::make_shared<State>()) {
    state_->screen = screen;
    if (!system) return;
    state_->active = system->active();
    system->addActiveListener(
        [state = state_.get()](bool active) {
            state->active = active;
            state->apply();
        },
        lifetime_.guard());
    system->addExitListener(
        [state = state_.get()] {
            state->ended = true;
            state->apply();
        },
        lifetime_.guard());
}

CodeBrightness::~CodeBrightness() {
    state_->ended = true;
    state_->apply();
}

CodeBrightness::Hold CodeBrightness::hold() {
    ++state_->holds;
    state_->apply();
    return Hold(state_);
}

CodeBrightness::Hold::Hold(std::weak_ptr<State> state) : state_(std::move(state)) {}

CodeBrightness::Hold::~Hold() { release(); }

CodeBrightness::Hold::Hold(Hold&& other) noexcept : state_(std::move(other.state_)) { other.state_.reset(); }

CodeBrightness::Hold& CodeBrightness::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // The old count goes first; if both share a State, other's count keeps the screen bright
        // meanwhile.
        release();
        state_ = std::move(other.state_);
        other.state_.reset();
    }
    return *this;
}

void CodeBrightness::Hold::release() {
    auto state = state_.lock();
    // Cleared at once, so one Hold never counts down twice.
    state_.reset();
    if (!state) return;
    --state->holds;
    state->apply();
}

}  // namespace velora
