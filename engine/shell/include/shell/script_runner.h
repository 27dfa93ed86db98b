// Runs automation commands one after another on the event loop: a table of named
// commands, waits with deadlines, the "@fail" accounting and the exit status. It knows
// nothing of what the commands do; automation.h fills the table.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/loop.h"
#include "shell/script.h"

namespace shell {

// What a command did: finished, failed (with the reason), or started a wait.
struct Outcome {
    enum class Kind { Done, Fail, Wait };
    Kind kind = Kind::Done;
    std::string reason;  // Fail: why
    // Wait: the wait is over when `until` holds (checked after every loop pass) or at the
    // deadline; at the deadline it fails with `timeoutReason` unless that is empty.
    eng::Millis deadline = 0;
    std::function<bool()> until;
    std::string timeoutReason;
    // Wait: when set, gives the reason at the deadline instead (what was still going on).
    std::function<std::string()> explainTimeout;
    // Fail: the arguments may be a password, so the "@fail" line names the command only.
    bool hidesArguments = false;

    static Outcome done() { return {}; }
    static Outcome fail(std::string why) {
        Outcome o;
        o.kind = Kind::Fail;
        o.reason = std::move(why);
        return o;
    }
    static Outcome failHidingArguments(std::string why) {
        Outcome o = fail(std::move(why));
        o.hidesArguments = true;
        return o;
    }
    static Outcome waitUntil(eng::Millis deadline, std::function<bool()> until, std::string timeoutReason) {
        Outcome o;
        o.kind = Kind::Wait;
        o.deadline = deadline;
        o.until = std::move(until);
        o.timeoutReason = std::move(timeoutReason);
        return o;
    }
};

class ScriptRunner {
public:
    using Handler = std::function<Outcome(const Command&)>;

    explicit ScriptRunner(eng::Loop& loop);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Registers a command taking between minArgs and maxArgs arguments; `usage` is shown
    // when the count is wrong ("tap TEXT | tap X Y").
    void define(std::string name, int minArgs, int maxArgs, std::string usage, Handler handler);

    // Script text as it arrives; finish() at its end.
    void feed(std::string_view bytes);
    void finish();

    // Called when the script has ended (every command run) or a `quit` ran.
    void onFinished(std::function<void()> fn) { onFinished_ = std::move(fn); }
    // Ends the script at once (the quit command).
    void stop();

    bool finished() const { return finished_; }
    int failures() const { return failures_; }
    // 0 when every command succeeded, 1 otherwise.
    int exitStatus() const { return failures_ ? 1 : 0; }

    // Prints "@fail <reason>" and counts it (for front-end problems during a command).
    void reportFailure(const Command& command, const std::string& reason);

private:
    void step(eng::Millis now);
    std::optional<eng::Millis> nextDue() const;
    void runCommand(const Command& command);
    void finishScript();

    struct Definition {
        int minArgs, maxArgs;
        std::string usage;
        Handler handler;
    };
    struct Waiting {
        Command command;
        Outcome outcome;
    };

    eng::Loop& loop_;
    int hook_ = 0;
    LineSplitter lines_;
    std::map<std::string, Definition, std::less<>> commands_;
    std::optional<Waiting> waiting_;
    std::function<void()> onFinished_;
    bool finished_ = false;
    int failures_ = 0;
};

// Reads a non-negative whole number of milliseconds ("250"); nullopt when malformed.
std::optional<eng::Millis> parseMillis(const std::string& text);
// Reads a coordinate ("12", "-3.5"); nullopt when malformed.
std::optional<double> parseNumber(const std::string& text);

}  // namespace shell
