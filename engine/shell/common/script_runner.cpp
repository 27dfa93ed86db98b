/*
 * Runs a script's commands from inside the event loop, at most one per pass. Text arrives in
 * pieces through feed, is cut into lines, and the frame hook takes the next line, parses it and
 * calls the handler registered under its name. A handler may answer with a wait, which holds back
 * the lines after it until its condition comes true or its deadline passes. Failures are printed
 * and counted but do not stop the script, which ends when the input is finished and used up, or at
 * once through stop.
 */
#include "shell/script_runner.h"

#include <charconv>
#include <cmath>

#include "engine/console.h"

namespace shell {

std::optional<eng::Millis> parseMillis(const std::string& text) {
    eng::Millis value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<double> parseNumber(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", which the isfinite test turns away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The hook holds this object's address, so the runner must stay where it is, and the loop must
// outlive it because the destructor takes the hook out again.
ScriptRunner::ScriptRunner(eng::Loop& loop) : loop_(loop) {
    eng::FrameHook hook;
    hook.run = [this](eng::Millis now) { step(now); };
    hook.nextDue = [this] { return nextDue(); };
    hook.observer = true;  // the script's own waits are not the app's work
    hook_ = loop_.addFrameHook(std::move(hook));
}

ScriptRunner::~ScriptRunner() { loop_.removeFrameHook(hook_); }

void ScriptRunner::define(std::string name, int minArgs, int maxArgs, std::string usage, Handler handler) {
    // Defining a name a second time replaces the earlier command.
    commands_[std::move(name)] = Definition{minArgs, maxArgs, std::move(usage), std::move(handler)};
}

void ScriptRunner::feed(std::string_view bytes) { lines_.feed(bytes); }

// Marks the end of the input only. Lines already fed still run, and step ends the script once none
// are left.
void ScriptRunner::finish() { lines_.finish(); }

void ScriptRunner::stop() {
    waiting_.reset();
    finishScript();
}

void ScriptRunner::reportFailure(const Command& command, const std::string& reason) {
    ++failures_;
    eng::console::print("@fail line " + std::to_string(command.line) + " (" + command.source +
                        "): " + reason);
}

std::optional<eng::Millis> ScriptRunner::nextDue() const {
    if (finished_) return std::nullopt;
    if (waiting_) return waiting_->outcome.deadline;
    // Finished input counts as due even with no line left, since one more pass is needed to end
    // the script.
    if (lines_.hasLine() || lines_.finished()) return loop_.now();
    return std::nullopt;  // waiting for more script text
}

// One command per loop pass: what a command did (a tap's posted work, a scene change it
// started) has run before the next command looks at the screen.
void ScriptRunner::step(eng::Millis now) {
    if (finished_) return;
    if (waiting_) {
        auto& w = *waiting_;
        // Tested before the deadline, so a condition that comes true in the very pass the deadline
        // is reached still succeeds.
        if (w.outcome.until && w.outcome.until()) {
            waiting_.reset();
        } else if (now >= w.outcome.deadline) {
            // Moved out first, so that the wait is already cleared when the explanation runs. A
            // wait with neither an explanation nor a reason is a plain pause and ends without a
            // failure.
            Waiting over = std::move(w);
            waiting_.reset();
            if (over.outcome.explainTimeout)
                reportFailure(over.command, over.outcome.explainTimeout());
            else if (!over.outcome.timeoutReason.empty())
                reportFailure(over.command, over.outcome.timeoutReason);
        }
        return;
    }
    // Loops past blank lines and comments within one pass; a command or a line that does not parse
    // uses the pass up.
    while (auto line = lines_.next()) {
        auto parsed = parseLine(line->second, line->first);
        if (!parsed.error.empty()) {
            ++failures_;
            eng::console::print("@fail line " + std::to_string(line->first) + ": " + parsed.error);
            return;
        }
        if (!parsed.command) continue;  // blank or comment
        runCommand(*parsed.command);
        return;
    }
    if (lines_.finished()) finishScript();
}

void ScriptRunner::runCommand(const Command& command) {
    auto found = commands_.find(command.name);
    if (found == commands_.end()) {
        reportFailure(command, "unknown command \"" + command.name + "\"");
        return;
    }
    const auto& def = found->second;
    const int count = static_cast<int>(command.args.size());
    if (count < def.minArgs || count > def.maxArgs) {
        reportFailure(command, "usage: " + def.usage);
        return;
    }
    Outcome outcome = def.handler(command);
    if (finished_) return;  // the command ended the script
    switch (outcome.kind) {
        case Outcome::Kind::Done:
            break;
        case Outcome::Kind::Fail:
            if (outcome.hidesArguments) {
                // Reports through a copy whose source is only the name and asterisks, so the
                // arguments are not echoed from the script line.
                Command named = command;
                named.source = command.name + " ******";
                reportFailure(named, outcome.reason);
            } else {
                reportFailure(command, outcome.reason);
            }
            break;
        case Outcome::Kind::Wait:
            // A condition that already holds needs no wait, and the next command can run on the
            // next pass.
            if (outcome.until && outcome.until()) break;
            waiting_ = Waiting{command, std::move(outcome)};
            break;
    }
}

void ScriptRunner::finishScript() {
    // Both stop and step can lead here; the flag lets the finish callback run once.
    if (finished_) return;
    finished_ = true;
    if (onFinished_) onFinished_();
}

}  // namespace shell
