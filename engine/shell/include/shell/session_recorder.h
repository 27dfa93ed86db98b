// `--record FILE`: what a tester does in the window, written as it happens as an automation
// script that replays it. A touch becomes `tap "label"` (or `tapimage`, `alertpress`) where
// that label finds the same object again, else `tap X Y`; a drag becomes `swipe`, a long
// press `down`/`wait`/`up`; typing becomes `focus`/`type` with the field's final text (a
// password as `typesecret`, never in the clear); keys and the scanner panel their commands.
// The pause before each act becomes `waitidle` where the app was moving and `wait N` where
// it was calm and the tester simply waited. Every line is flushed as it is written.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/loop.h"
#include "engine/runtime.h"

namespace eng {
class TextField;
}

namespace shell {

class SessionRecorder {
public:
    // Whether the app moves now (an animation, a timer due within a frame, a request).
    using Moving = std::function<bool()>;

    // Creates (or replaces) `file` and writes the script's heading; null with the reason in
    // `error` when it cannot be written.
    static std::unique_ptr<SessionRecorder> open(const std::filesystem::path& file, eng::Runtime& runtime,
                                                 Moving moving, const std::string& heading,
                                                 std::string& error);
    ~SessionRecorder();  // finish()
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // A touch of the mouse, in canvas units, told before the app hears of it.
    void touchBegan(eng::Point at);
    void touchMoved(eng::Point at);
    void touchEnded(eng::Point at);
    // A key for the focused field (typed or pasted text, backspace): `deliver` hands it to
    // the app, and the field's text after it is what a replay types.
    void typing(const std::function<void()>& deliver);
    // Any other act as its automation line ("submit", "back", "scan \"...\""), told before
    // the app hears of it.
    void act(const std::string& line);
    // After every pass of the loop: notes when the app moves and when a field is left.
    void pass();
    // Writes what is still pending (the last typing, the last wait for calm); idempotent.
    void finish();

    // An argument as the script reads it back: a JSON string.
    static std::string quoted(const std::string& text);

private:
    SessionRecorder(std::FILE* out, eng::Runtime& runtime, Moving moving);

    struct Episode {
        eng::Millis start = 0, end = 0;
    };
    struct Typing {
        const eng::TextField* field = nullptr;  // compared only: it may be gone by now
        std::string focusLine;                  // `focus "..."` or `tap X Y`
        std::string text;
        bool secure = false;
    };
    struct Touch {
        eng::Point start, last;
        eng::Millis began = 0;
        double farthest = 0;
        std::optional<std::string> tapLine;  // what a tap here is, worked out before it landed
    };

    void write(const std::string& line);
    // The lines for the pause between the last act and `now`.
    void writePause(eng::Millis now);
    void actDone(eng::Millis now);
    void flushTyping();
    std::optional<std::string> labelledTap(eng::Point at) const;
    std::string focusLineFor(const eng::TextField& field) const;

    std::FILE* out_;
    eng::Runtime& runtime_;
    Moving moving_;
    eng::Millis lastAct_ = 0;
    std::vector<Episode> episodes_;  // the app's motion since the last act
    bool movingNow_ = false;
    std::optional<Typing> typing_;
    std::optional<Touch> touch_;
    std::map<std::string, int> secrets_;  // each password typed, by its number in the script
    bool finished_ = false;
};

}  // namespace shell
