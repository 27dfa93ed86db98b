// Running a script on the manual clock: one command a pass, waits, failures and the exit
// status, text that arrives in pieces.
#include "shell/script_runner.h"

#include <gtest/gtest.h>

#include "engine/console.h"

namespace {

// Feeds script text to a runner and moves a manual clock, so that the time of each command can be
// checked exactly. The fixture defines small commands that succeed, fail, wait or stop the runner,
// and they leave their traces in the notes, the flag and the captured console. Text goes in with
// feed(), finish() says that no more will come, and the commands run while the loop advances.
class ScriptRunnerTest : public ::testing::Test {
protected:
    ScriptRunnerTest() {
        runner.define("note", 1, 1, "note WORD", [this](const shell::Command& c) {
            notes.push_back(c.args[0] + "@" + std::to_string(loop.now()));
            return shell::Outcome::done();
        });
        runner.define("boom", 0, 0, "boom",
                      [](const shell::Command&) { return shell::Outcome::fail("it broke"); });
        runner.define("sleep", 1, 1, "sleep MS", [this](const shell::Command& c) {
            // With no condition and no message, reaching the deadline simply ends the wait and
            // counts as success.
            return shell::Outcome::waitUntil(loop.now() + *shell::parseMillis(c.args[0]), nullptr, "");
        });
        runner.define("until", 1, 1, "until MS", [this](const shell::Command& c) {
            // Here the condition ends the wait; if the deadline comes first, the command fails
            // with the message.
            return shell::Outcome::waitUntil(
                loop.now() + *shell::parseMillis(c.args[0]), [this] { return flag; }, "flag never rose");
        });
        runner.define("quit", 0, 0, "quit", [this](const shell::Command&) {
            runner.stop();
            return shell::Outcome::done();
        });
        runner.onFinished([this] { ++finishedCalls; });
    }

    eng::ManualClock clock;
    eng::Loop loop{clock};
    shell::ScriptRunner runner{loop};
    eng::console::Capture console;
    std::vector<std::string> notes;
    bool flag = false;
    int finishedCalls = 0;
};

TEST_F(ScriptRunnerTest, RunsInOrderAndWaitsOnTheClock) {
    runner.feed("note a\n# skipped\n\nsleep 250\nnote b\n");
    runner.finish();
    loop.advance(1000);
    // The comment and the blank line take no time, so the second note lands right when the sleep
    // ends.
    EXPECT_EQ(notes, (std::vector<std::string>{"a@0", "b@250"}));
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_EQ(runner.exitStatus(), 0);
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(ScriptRunnerTest, FailuresPrintAReasonAndTheScriptGoesOn) {
    runner.feed("boom\nfrobnicate 1\nnote\ntap \"open\nuntil 100\nnote end\n");
    runner.finish();
    loop.advance(500);
    ASSERT_EQ(console.lines().size(), 5u);
    EXPECT_EQ(console.lines()[0], "@fail line 1 (boom): it broke");
    EXPECT_EQ(console.lines()[1], "@fail line 2 (frobnicate 1): unknown command \"frobnicate\"");
    EXPECT_EQ(console.lines()[2], "@fail line 3 (note): usage: note WORD");
    // This line fails while being read, so there is no command to show in brackets.
    EXPECT_EQ(console.lines()[3], "@fail line 4: unterminated string");
    EXPECT_EQ(console.lines()[4], "@fail line 5 (until 100): flag never rose");
    // The failing wait still uses up its 100 ms; the four failures before it take none.
    EXPECT_EQ(notes, (std::vector<std::string>{"end@100"}));
    EXPECT_EQ(runner.failures(), 5);
    EXPECT_EQ(runner.exitStatus(), 1);
}

TEST_F(ScriptRunnerTest, ConditionEndsAWaitEarly) {
    runner.feed("until 5000\nnote after\n");
    runner.finish();
    loop.after(300, [this] { flag = true; });
    loop.advance(1000);
    EXPECT_EQ(notes, (std::vector<std::string>{"after@300"}));
    EXPECT_EQ(runner.failures(), 0);
}

TEST_F(ScriptRunnerTest, WaitsForTextStillToComeAndStopsAtQuit) {
    // The second line has no newline yet, so its two letters must be kept and not run as a
    // command.
    runner.feed("note one\nno");
    loop.advance(100);
    EXPECT_EQ(notes, (std::vector<std::string>{"one@0"}));
    EXPECT_FALSE(loop.nextDue()) << "an idle script must not keep the loop awake";
    runner.feed("te two\nquit\nnote never\n");
    loop.advance(100);
    EXPECT_EQ(notes, (std::vector<std::string>{"one@0", "two@100"}));
    // finish() was never called here: quit alone ends the script and drops the note after it.
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(finishedCalls, 1);
}

}  // namespace
