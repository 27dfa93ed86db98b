// The program's command line.
#include "shell/options.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Checks how argument lists become options and how the default data directory is picked from the
// environment. The parser is given plain string vectors without a program name and answers with
// options or an error, so most cases need no process state. The directory test is different: it
// changes environment variables, and its steps build on each other.
TEST(Options, DefaultsWithoutArguments) {
    auto parsed = shell::parseOptions(std::vector<std::string>{});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.platform, "android");
    EXPECT_EQ(parsed.options.device, (shell::DeviceSize{1080, 1920}));
    EXPECT_FALSE(parsed.options.headless);
    EXPECT_FALSE(parsed.options.script);
    EXPECT_TRUE(parsed.options.dataDir.empty());
}

TEST(Options, ReadsEveryOption) {
    // Mixes both ways to give a value, after a space and after "=", with spaces inside values. The
    // lone "-" must pass as the value of --script and not as an option.
    auto parsed = shell::parseOptions(std::vector<std::string>{
        "--config", "my conf.json", "--data-dir=/tmp/v d", "--platform", "ios", "--device", "720x1280",
        "--headless", "--script", "-", "--print-dictionary"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ(o.configFile, "my conf.json");
    EXPECT_EQ(o.dataDir, "/tmp/v d");
    EXPECT_EQ(o.platform, "ios");
    EXPECT_EQ(o.device, (shell::DeviceSize{720, 1280}));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "-");
    EXPECT_TRUE(o.printDictionary);
}

TEST(Options, RejectsBadCommandLines) {
    // Each inner list is one whole command line with a single fault, such as a zero width,
    // trailing letters or a value given to a flag.
    const std::vector<std::vector<std::string>> bad = {
        {"--platform", "windows"}, {"--device", "1080"}, {"--device", "0x100"}, {"--device", "10x99999"},
        {"--device", "12ax40"},    {"--script"},         {"--frobnicate"},      {"--headless=yes"},
        {"--script", ""},          {"positional"},
    };
    for (const auto& args : bad) {
        auto parsed = shell::parseOptions(args);
        EXPECT_FALSE(parsed.ok()) << args.front();
    }
}

TEST(Options, DataDirFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the setenv calls below may invalidate the pointer from getenv.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("HOME", "/home/m", 1);
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(shell::defaultDataDir(), "/xdg/velora");
    // A relative path is passed over, and HOME decides as if the variable were unset.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(shell::defaultDataDir(), "/home/m/.local/share/velora");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(shell::defaultDataDir(), "/home/m/.local/share/velora");
    // The variable is unset at this point, so it needs putting back only if it existed before.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

}  // namespace
