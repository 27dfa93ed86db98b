// The event loop and its clock: timers, posted tasks, frame hooks (transitions, scene
// effects), outside event sources (network, window), work run aside on a helper thread and
// deferred deletion. One per run; everything but the work run aside happens on its thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>

#include "engine/lifetime.h"

namespace eng {

using Millis = std::int64_t;

// Milliseconds between frames while something animates (60 per second).
inline constexpr double kFrameMillis = 1000.0 / 60.0;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Millis now() const = 0;
};

// Tests move it with Loop::advance.
class ManualClock final : public Clock {
public:
    Millis now() const override { return now_; }
    void set(Millis t) { now_ = t; }

private:
    Millis now_ = 0;
};

// Monotonic wall time, 0 at construction.
class SteadyClock final : public Clock {
public:
    SteadyClock();
    Millis now() const override;

private:
    std::int64_t startNanos_;
};

struct TimerId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const TimerId&) const = default;
};

// Something outside the loop that produces events: the network, a window system.
class EventSource {
public:
    virtual ~EventSource() = default;
    // Adds the descriptors the loop should wait on for this source.
    virtual void collectFds(std::vector<pollfd>& fds) = 0;
    // How long the loop may sleep before dispatch() must run again; nullopt: no limit.
    virtual std::optional<Millis> timeout() = 0;
    // Does whatever is ready, delivering completions as callbacks on the loop thread.
    virtual void dispatch() = 0;
};

// Work that runs once per pass of the loop (transitions, scene effects, the renderer).
struct FrameHook {
    // Runs with the current time.
    std::function<void(Millis now)> run;
    // The next absolute time this hook has something due (a transition's end), if any.
    std::function<std::optional<Millis>()> nextDue;
    // True while the hook animates: the loop then runs at 60 frames per second.
    std::function<bool()> animating;
    // A hook that only watches (the automation's script): its due times are not the app's
    // own work, so they do not keep the app from being at rest.
    bool observer = false;
};

class AsideWorker;

class Loop {
public:
    explicit Loop(Clock& clock);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    Clock& clock() { return clock_; }
    Millis now() const { return clock_.now(); }

    // Runs fn once after `delay` ms. Once the guard's owner is gone the timer is a no-op.
    TimerId after(Millis delay, std::function<void()> fn, Guard guard = {});
    // Runs fn(iteration), iteration counting from 1, every `period` ms; count 0 = forever.
    TimerId every(Millis period, int count, std::function<void(int iteration)> fn, Guard guard = {});
    // Returns false when the timer had already finished or been cancelled.
    bool cancel(TimerId id);
    bool pending(TimerId id) const;

    // Runs fn on the next pass of the loop, in posting order.
    void post(std::function<void()> fn, Guard guard = {});

    // Runs `work` on the loop's helper thread, one job after another, then `done` on the
    // loop's thread in a later pass, unless the guard's owner is gone by then. `work` must
    // touch only what its closure owns. A manual clock's advance() waits for the helper,
    // as if the work took no time, so tests stay in step.
    void runAside(std::function<void()> work, std::function<void()> done, Guard guard = {});
    // The same for work that hands things back on its way: each `handBack(fn)` has `fn` run
    // on the loop's thread in a later pass, in order and before `done`, under the same guard
    // (a long list's first rows shown while the rest is still being read).
    using HandBack = std::function<void(std::function<void()> fn)>;
    void runAside(std::function<void(const HandBack& handBack)> work, std::function<void()> done,
                  Guard guard = {});
    // Waits until the helper has nothing left to run and runs what follows its jobs now, as
    // the next pass would (a test's answer to a long reply, taken back at once).
    void finishAside();

    int addFrameHook(FrameHook hook);
    void removeFrameHook(int id);
    bool animating() const;

    void addSource(EventSource* source);
    void removeSource(EventSource* source);

    // Keeps `object` alive until the current pass ends, then destroys it: a scene or page
    // that removes itself during an event survives until the dispatch is over. After
    // shutdown() it is destroyed at once.
    template <class T>
    void retire(std::unique_ptr<T> object) {
        if (!object) return;
        if (shutDown_) {
            object.reset();
            return;
        }
        retired_.push_back(std::shared_ptr<void>(std::move(object)));
    }

    // Ends everything the loop holds: retired objects, posted tasks, timers and frame
    // hooks, with whatever their closures own. Their destructors may still call the
    // services they were made with (a web view cancels its loads with the HTTP client), so
    // the owner of a run calls this while those services are all still there, before it
    // takes them down. The loop runs no more passes afterwards; what is retired then is
    // destroyed at once, and what is posted or scheduled is dropped.
    void shutdown();
    bool isShutDown() const { return shutDown_; }

    // One pass: sources, posted tasks, due timers in due order, frame hooks, retirements.
    void runOnce();

    // Manual clock only: moves time forward by ms, running every timer, frame and
    // completion that falls due on the way, in time order (frames every 1/60 s while
    // something animates).
    void advance(Millis ms);
    // Manual clock only: advances in steps until pred() holds or `limit` ms have passed.
    bool advanceUntil(const std::function<bool()>& pred, Millis limit, Millis step = 10);

    // The earliest absolute time something is due: a timer, a posted task, a hook's due
    // time, or the next frame while animating.
    std::optional<Millis> nextDue() const;
    // Whether the app is at rest: nothing animates, no frame hook but an observer has
    // anything due (a delayed transition, a scene change), no task is posted and no timer
    // falls due within `within` ms. Otherwise what still goes on, in a few words.
    std::optional<std::string> busyWith(Millis within) const;
    // Real clock: sleeps on the sources' descriptors until something is due (at most
    // maxWait ms), then runs one pass.
    void waitAndRun(Millis maxWait);
    // The first half of waitAndRun for front ends that sleep elsewhere (a window system's
    // event wait): how long the loop may sleep now, at most maxWait, and the sources'
    // descriptors to watch meanwhile (appended to fds). Call runOnce() after the sleep.
    Millis prepareWait(Millis maxWait, std::vector<pollfd>& fds);

    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    struct Timer {
        Millis due = 0;
        Millis period = 0;
        int remaining = 0;  // 0 = forever
        int iteration = 0;
        std::function<void(int)> fn;
        Guard guard;
    };
    struct Posted {
        std::function<void()> fn;
        Guard guard;
    };

    void runTimers();
    void runPosted();
    void runFinishedAside();
    void runHooks();
    void dropRetired();

    Clock& clock_;
    std::uint64_t nextTimerId_ = 1;
    std::uint64_t sequence_ = 0;
    std::map<std::uint64_t, Timer> timers_;                                    // by id
    std::multimap<std::pair<Millis, std::uint64_t>, std::uint64_t> schedule_;  // (due, seq) -> id
    std::vector<Posted> posted_;
    std::map<int, FrameHook> hooks_;
    int nextHookId_ = 1;
    std::vector<EventSource*> sources_;
    std::vector<std::shared_ptr<void>> retired_;
    std::unique_ptr<AsideWorker> aside_;  // made at the first job
    Millis lastFrame_ = -1;
    bool quit_ = false;
    bool shutDown_ = false;
};

}  // namespace eng
