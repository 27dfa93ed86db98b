/*
 * Runs everything on one thread in passes: runOnce() dispatches the sources, then finished helper
 * work, posted tasks, timers and frame hooks, and frees retired objects last. Timers are held by
 * id in timers_, while schedule_ orders them by due time and sequence number; an entry without a
 * matching timer is skipped. nextDue() finds the earliest moment with something to do, and both
 * drivers rest on it: advance() moves a manual clock there, waitAndRun() sleeps in poll() until
 * then. After shutdown() new timers, posts, helper work and hooks are refused.
 */
#include "engine/loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "aside_worker.h"

namespace eng {

namespace {
// The steady clock is monotonic, so setting the system time does not shift any timer.
std::int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Frames fall on the 60 Hz grid (frame k at ceil(k * 1000 / 60) ms): the first grid point
// after `after`. Integer arithmetic: a floating-point grid can round back onto `after`
// and stall a manual advance.
Millis nextFrameAfter(Millis after) {
    // k is after * 60 / 1000 rounded down, plus one; the negative branch rounds down too, where
    // plain division would round towards zero. After 16 gives k = 1 and 17 ms, after 17 gives k =
    // 2 and 34 ms, after -1 gives k = 0 and 0 ms.
    const std::int64_t k = (after >= 0 ? after * 3 / 50 : -((-after * 3 + 49) / 50)) + 1;
    return (k * 50 + 2) / 3;
}
}  // namespace

SteadyClock::SteadyClock() : startNanos_(steadyNanos()) {}

Millis SteadyClock::now() const { return (steadyNanos() - startNanos_) / 1'000'000; }

Loop::Loop(Clock& clock) : clock_(clock) {}

Loop::~Loop() {
    // What is still held ends while the loop is still whole: destructors may cancel
    // timers or remove hooks.
    shutdown();
}

void Loop::shutdown() {
    // Set before anything is destroyed: a destructor that posts, starts a timer or adds a hook is
    // then refused, which lets the loop below run dry.
    shutDown_ = true;
    quit_ = true;
    // The helper finishes what it runs; what would follow on this thread is dropped.
    aside_.reset();
    // Each batch is taken out before it ends: a destructor may retire, post or cancel.
    while (!retired_.empty() || !posted_.empty() || !timers_.empty() || !hooks_.empty()) {
        dropRetired();
        auto posted = std::move(posted_);
        // A moved-from container is valid but its content is unspecified; clear() makes it empty
        // before the destructors run and perhaps look at it.
        posted_.clear();
        posted.clear();
        auto timers = std::move(timers_);
        timers_.clear();
        schedule_.clear();
        timers.clear();
        auto hooks = std::move(hooks_);
        hooks_.clear();
        hooks.clear();
    }
}

TimerId Loop::after(Millis delay, std::function<void()> fn, Guard guard) {
    return every(
        std::max<Millis>(delay, 0), 1,
        [fn = std::move(fn)](int) {
            if (fn) fn();
        },
        std::move(guard));
}

// The callback gets the iteration, counted from 1. A count of 0 or less repeats until cancelled or
// until the guard ends. With period 100 and count 3, started at 1000, it runs at 1100, 1200 and
// 1300.
TimerId Loop::every(Millis period, int count, std::function<void(int)> fn, Guard guard) {
    const std::uint64_t id = nextTimerId_++;
    // The caller still gets an id, for which pending() and cancel() answer false.
    if (shutDown_) return TimerId{id};  // never runs
    Timer timer;
    timer.period = std::max<Millis>(period, 0);
    timer.due = now() + timer.period;
    timer.remaining = std::max(count, 0);
    timer.fn = std::move(fn);
    timer.guard = std::move(guard);
    // The sequence number keeps timers with the same due time in the order they were scheduled.
    schedule_.emplace(std::make_pair(timer.due, sequence_++), id);
    timers_.emplace(id, std::move(timer));
    return TimerId{id};
}

// The entry in schedule_ stays behind; runTimers() throws it out when it comes up.
bool Loop::cancel(TimerId id) { return timers_.erase(id.value) > 0; }

bool Loop::pending(TimerId id) const { return timers_.count(id.value) > 0; }

void Loop::post(std::function<void()> fn, Guard guard) {
    if (shutDown_) return;
    posted_.push_back({std::move(fn), std::move(guard)});
}

void Loop::runAside(std::function<void()> work, std::function<void()> done, Guard guard) {
    runAside(
        [work = std::move(work)](const HandBack&) {
            if (work) work();
        },
        std::move(done), std::move(guard));
}

void Loop::runAside(std::function<void(const HandBack&)> work, std::function<void()> done, Guard guard) {
    if (shutDown_) return;
    // The helper is made on first use, so a loop that never runs work aside does not have one.
    if (!aside_) aside_ = std::make_unique<AsideWorker>();
    aside_->submit(std::move(work), std::move(done), std::move(guard));
}

// Blocks until the helper is idle, then runs the done callbacks here, on the calling thread.
void Loop::finishAside() {
    if (!aside_) return;
    aside_->waitIdle();
    runFinishedAside();
}

void Loop::runFinishedAside() {
    if (!aside_) return;
    // The guard is asked only now, on this thread, since its owner may have ended while the work
    // ran.
    for (auto& finished : aside_->takeFinished())
        if (finished.guard.alive() && finished.done) finished.done();
}

int Loop::addFrameHook(FrameHook hook) {
    const int id = nextHookId_++;
    if (shutDown_) return id;
    hooks_.emplace(id, std::move(hook));
    return id;
}

void Loop::removeFrameHook(int id) { hooks_.erase(id); }

bool Loop::animating() const {
    return std::any_of(hooks_.begin(), hooks_.end(),
                       [](const auto& entry) { return entry.second.animating && entry.second.animating(); });
}

void Loop::addSource(EventSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void Loop::removeSource(EventSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void Loop::runOnce() {
    // Sources may be removed while dispatching; work on a copy.
    auto sources = sources_;
    // The live list is searched again before each dispatch because an earlier source may have
    // removed this one. A source added meanwhile waits for the next pass.
    for (auto* source : sources)
        if (std::find(sources_.begin(), sources_.end(), source) != sources_.end()) source->dispatch();
    runFinishedAside();
    runPosted();
    runTimers();
    runHooks();
    dropRetired();
}

void Loop::runPosted() {
    // Tasks posted by this batch land in the emptied queue and run in the next pass, so a task
    // that re-posts itself cannot hold up the timers.
    auto batch = std::move(posted_);
    posted_.clear();
    for (auto& task : batch)
        if (task.guard.alive() && task.fn) task.fn();
}

void Loop::runTimers() {
    const Millis t = now();
    const std::uint64_t passLimit = sequence_;  // timers scheduled during this pass wait
    for (;;) {
        auto first = schedule_.begin();
        // Steps over due entries that were scheduled during this pass; they keep their place for
        // the next one.
        while (first != schedule_.end() && first->first.first <= t && first->first.second >= passLimit)
            ++first;
        if (first == schedule_.end() || first->first.first > t) break;
        const std::uint64_t id = first->second;
        const Millis due = first->first.first;
        schedule_.erase(first);
        auto found = timers_.find(id);
        if (found == timers_.end() || found->second.due != due) continue;  // cancelled or stale
        Timer& timer = found->second;
        if (!timer.guard.alive()) {
            timers_.erase(found);
            continue;
        }
        const int iteration = ++timer.iteration;
        const bool last = timer.remaining != 0 && iteration >= timer.remaining;
        auto fn = timer.fn;  // the callback may cancel its own timer
        if (last) {
            timers_.erase(found);
        } else {
            // Counted from the old due time, so lateness does not add up: due at 1000 with period
            // 100 but run at 1030, it is next due at 1100. The minimum of 1 ms makes a zero period
            // move forward. A timer that is far behind catches up by one run per pass.
            timer.due = due + std::max<Millis>(timer.period, 1);
            // Rescheduled before the callback runs, so that a cancel() from inside it finds the
            // timer and stops the repeats.
            schedule_.emplace(std::make_pair(timer.due, sequence_++), id);
        }
        if (fn) fn(iteration);
    }
}

void Loop::runHooks() {
    const Millis t = now();
    // Ids rather than iterators are kept, as a hook may add or remove others while running.
    // Removed ones are skipped, new ones wait.
    std::vector<int> ids;
    ids.reserve(hooks_.size());
    for (const auto& entry : hooks_) ids.push_back(entry.first);
    for (int id : ids) {
        auto found = hooks_.find(id);
        if (found == hooks_.end()) continue;
        auto run = found->second.run;  // the hook may remove itself
        if (run) run(t);
    }
    // The anchor for the next grid frame; -1 means nothing is animating, and the next animation
    // then gets its first frame at once.
    lastFrame_ = animating() ? t : -1;
}

void Loop::dropRetired() {
    while (!retired_.empty()) {
        auto batch = std::move(retired_);
        retired_.clear();
        batch.clear();  // destructors may retire more
    }
}

std::optional<Millis> Loop::nextDue() const {
    std::optional<Millis> due;
    auto consider = [&due](Millis t) {
        if (!due || t < *due) due = t;
    };
    if (!posted_.empty() || !retired_.empty() || (aside_ && aside_->hasFinished())) consider(now());
    // The schedule is sorted by due time, so the first entry that still matches its timer is the
    // earliest and the search can stop.
    for (const auto& entry : schedule_) {
        auto found = timers_.find(entry.second);
        if (found != timers_.end() && found->second.due == entry.first.first) {
            consider(entry.first.first);
            break;
        }
    }
    for (const auto& entry : hooks_)
        if (entry.second.nextDue)
            if (auto t = entry.second.nextDue()) consider(*t);
    if (animating()) consider(lastFrame_ < 0 ? now() : nextFrameAfter(lastFrame_));
    return due;
}

// Names the first reason why the loop is not at rest, or nothing when it is. Hooks marked as
// observers count only if they animate, and timers only if due within the given time.
std::optional<std::string> Loop::busyWith(Millis within) const {
    if (animating()) return "an animation is running";
    for (const auto& entry : hooks_)
        if (!entry.second.observer && entry.second.nextDue && entry.second.nextDue())
            return "an animation or a scene change is on its way";
    if (!posted_.empty()) return "posted work is waiting";
    if (aside_ && aside_->outstanding() > 0) return "work on the helper thread is not handed back yet";
    const Millis horizon = now() + within;
    for (const auto& entry : schedule_) {
        if (entry.first.first > horizon) break;
        auto found = timers_.find(entry.second);
        if (found != timers_.end() && found->second.due == entry.first.first && found->second.guard.alive())
            return "a timer is due";
    }
    return std::nullopt;
}

// Works only with a ManualClock and does nothing with another clock. It stops at each due moment
// up to the target, so callbacks see the time they were due, not the final one.
void Loop::advance(Millis ms) {
    auto* manual = dynamic_cast<ManualClock*>(&clock_);
    if (!manual) return;
    const Millis target = manual->now() + std::max<Millis>(ms, 0);
    // A guard against a task that keeps re-posting itself forever.
    for (int passes = 0; passes < 1'000'000; ++passes) {
        // Waiting for the helper here makes its results arrive at the same virtual time on every
        // run, whatever the real speed.
        if (aside_) aside_->waitIdle();
        auto due = nextDue();
        if (!due || *due > target) break;
        // Overdue work runs at the current time; the clock is not set back for it.
        if (*due > manual->now()) manual->set(*due);
        runOnce();
    }
    manual->set(target);
    if (aside_) aside_->waitIdle();
    // A last pass at the target, so sources are dispatched at least once even when nothing was
    // due.
    runOnce();
}

bool Loop::advanceUntil(const std::function<bool()>& pred, Millis limit, Millis step) {
    // The step must be above zero for the loop to end. The predicate is asked before each advance
    // and once more at the end: limit 100 and step 50 give up to three advances.
    for (Millis spent = 0; spent <= limit; spent += step) {
        if (pred()) return true;
        advance(step);
    }
    return pred();
}

Millis Loop::prepareWait(Millis maxWait, std::vector<pollfd>& fds) {
    Millis wait = std::max<Millis>(maxWait, 0);
    // Each clamp can only shorten the wait, and something overdue brings it to 0.
    if (auto due = nextDue()) wait = std::clamp<Millis>(*due - now(), 0, wait);
    // Lets the helper end the poll() early when it finishes; it is watched only while work is
    // outstanding.
    if (aside_ && aside_->outstanding() > 0) fds.push_back(pollfd{aside_->wakeFd(), POLLIN, 0});
    for (auto* source : sources_) {
        source->collectFds(fds);
        if (auto t = source->timeout()) wait = std::clamp<Millis>(*t, 0, wait);
    }
    return wait;
}

void Loop::waitAndRun(Millis maxWait) {
    std::vector<pollfd> fds;
    const Millis wait = prepareWait(maxWait, fds);
    // Without descriptors poll() simply sleeps for the wait.
    if (wait > 0 || !fds.empty()) ::poll(fds.data(), fds.size(), static_cast<int>(wait));
    runOnce();
}

}  // namespace eng
