// The loop on a manual clock: timer order, repeats, cancel, guards, posted tasks, work run
// aside on the helper thread.
#include "engine/loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace eng;

TEST(Loop, TimersFireInDueOrderAndRepeatsStopAtCount) {
    ManualClock clock;
    Loop loop(clock);
    std::vector<std::string> log;
    loop.after(300, [&] { log.push_back("a@" + std::to_string(loop.now())); });
    loop.after(100, [&] { log.push_back("b@" + std::to_string(loop.now())); });
    loop.every(150, 3,
               [&](int i) { log.push_back("r" + std::to_string(i) + "@" + std::to_string(loop.now())); });
    loop.advance(1000);
    // At 300 two timers are due together and the one registered first runs first. Repeats count
    // from 1, and the third at 450 is the last although the clock runs on to 1000.
    EXPECT_EQ(log, (std::vector<std::string>{"b@100", "r1@150", "a@300", "r2@300", "r3@450"}));
}

TEST(Loop, CancelAndGuardTurnTimersIntoNoOps) {
    ManualClock clock;
    Loop loop(clock);
    int fired = 0;
    // A count of 0 repeats until cancelled.
    auto forever = loop.every(10, 0, [&](int) { ++fired; });
    auto owner = std::make_unique<Lifetime>();
    loop.after(
        50, [&] { fired += 100; }, owner->guard());
    loop.advance(35);
    // By 35 ms the repeats at 10, 20 and 30 have run, while the guarded timer at 50 is still
    // waiting.
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(loop.cancel(forever));
    EXPECT_FALSE(loop.cancel(forever));
    owner.reset();
    loop.advance(100);
    // The clock has now passed 50, so a timer that ignored its ended guard would have added 100.
    EXPECT_EQ(fired, 3);
}

TEST(Loop, PostedTasksRunNextPassInOrderAndRetiredObjectsDieAfterThePass) {
    ManualClock clock;
    Loop loop(clock);
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(3); });
    });
    loop.post([&] { order.push_back(2); });
    loop.runOnce();
    // The task posted from inside a running task waits for the next pass, so 3 is not there yet.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    loop.runOnce();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    struct Flag {
        explicit Flag(bool* d) : dead(d) {}
        // Writes to a flag outside the object, so the test can see the destruction without
        // touching freed memory.
        ~Flag() { *dead = true; }
        bool* dead;
    };
    bool dead = false;
    loop.retire(std::make_unique<Flag>(&dead));
    EXPECT_FALSE(dead);
    loop.runOnce();
    EXPECT_TRUE(dead);
}

TEST(Loop, FramesWhileAnimatingStayOnTheSixtyHertzGridAndAlwaysMoveOn) {
    // Frame times must advance from any start; some of them (1050 ms) lie exactly on
    // the grid and once stalled a manual advance.
    for (Millis start : {0, 17, 1000, 1049, 1050, 123457}) {
        ManualClock clock;
        clock.set(start);
        Loop loop(clock);
        std::vector<Millis> frames;
        bool animate = true;
        // The last function tells the loop whether frames are still wanted. It reads animate by
        // reference, so clearing the variable later stops them.
        loop.addFrameHook({[&](Millis t) { frames.push_back(t); }, {}, [&] { return animate; }});
        loop.advance(100);
        animate = false;
        ASSERT_GE(frames.size(), 6u) << start;
        ASSERT_LE(frames.size(), 9u) << start;
        for (std::size_t i = 1; i < frames.size(); ++i) {
            EXPECT_GE(frames[i], frames[i - 1]);
            // A sixtieth of a second is 16.67 ms, so frame times in whole milliseconds lie 16 or
            // 17 apart.
            EXPECT_LE(frames[i] - frames[i - 1], 17);
        }
    }
}

// Work run aside happens off the loop's thread; what follows it runs on the loop's thread,
// once, in submission order, only while its owner lives, and the loop is busy until then.
TEST(Loop, WorkRunAsideIsHandedBackOnTheLoopsThreadOnceWhileItsOwnerLives) {
    ManualClock clock;
    Loop loop(clock);
    const auto loopThread = std::this_thread::get_id();
    std::atomic<int> asideOnLoopThread{0};
    std::vector<std::string> log;
    auto owner = std::make_unique<Lifetime>();
    for (const char* name : {"a", "b", "gone"}) {
        loop.runAside(
            [&] {
                if (std::this_thread::get_id() == loopThread) ++asideOnLoopThread;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            },
            [&, name] {
                EXPECT_EQ(std::this_thread::get_id(), loopThread);
                log.push_back(name);
            },
            std::string(name) == "gone" ? owner->guard() : Guard{});
    }
    EXPECT_TRUE(loop.busyWith(0).has_value());
    owner.reset();
    loop.advance(1);
    EXPECT_EQ(asideOnLoopThread, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(loop.busyWith(0).has_value());
    loop.advance(100);
    EXPECT_EQ(log.size(), 2u);
}

// What work hands back on its way runs on the loop's thread before the job's `done`, in the
// order handed, each once; a job whose owner is gone has nothing of it run.
TEST(Loop, WhatWorkHandsBackRunsOnTheLoopsThreadBeforeItsDone) {
    ManualClock clock;
    Loop loop(clock);
    const auto loopThread = std::this_thread::get_id();
    std::vector<std::string> log;
    auto owner = std::make_unique<Lifetime>();
    for (const std::string job : {"a", "gone"}) {
        loop.runAside(
            [&, job](const Loop::HandBack& handBack) {
                for (const char* step : {"1", "2"})
                    handBack([&, job, step] {
                        EXPECT_EQ(std::this_thread::get_id(), loopThread);
                        log.push_back(job + step);
                    });
            },
            [&, job] { log.push_back(job + " done"); }, job == "gone" ? owner->guard() : Guard{});
    }
    owner.reset();
    loop.advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a done"}));
    loop.advance(100);
    EXPECT_EQ(log.size(), 3u);
}

// On the real clock a hand-back wakes a sleeping loop while its work still runs.
TEST(Loop, AHandBackWakesASleepingLoopBeforeTheWorkEnds) {
    SteadyClock clock;
    Loop loop(clock);
    std::atomic<bool> shown{false};
    bool done = false;
    loop.runAside(
        [&](const Loop::HandBack& handBack) {
            handBack([&] { shown = true; });
            for (int i = 0; i < 500 && !shown; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        },
        [&] { done = true; });
    const Millis start = clock.now();
    while (!shown && clock.now() - start < 5000) loop.waitAndRun(10'000);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(done);  // the work was still waiting for the hand-back to be run
    while (!done && clock.now() - start < 5000) loop.waitAndRun(10'000);
    EXPECT_TRUE(done);
}

// On the real clock a finished job wakes a loop that sleeps on nothing else.
TEST(Loop, FinishedWorkWakesASleepingLoop) {
    SteadyClock clock;
    Loop loop(clock);
    bool done = false;
    loop.runAside([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }, [&] { done = true; });
    const Millis start = clock.now();
    while (!done && clock.now() - start < 5000) loop.waitAndRun(10'000);
    EXPECT_TRUE(done);
    EXPECT_LT(clock.now() - start, 5000);
}

// A loop shut down while work runs waits for it and drops what would have followed.
TEST(Loop, ShutdownDropsWorkNotYetHandedBack) {
    ManualClock clock;
    Loop loop(clock);
    bool followed = false;
    std::atomic<bool> ran{false};
    loop.runAside(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ran = true;
        },
        [&] { followed = true; });
    loop.shutdown();
    EXPECT_FALSE(followed);
    loop.runAside([] {}, [&] { followed = true; });
    EXPECT_FALSE(followed);
}
