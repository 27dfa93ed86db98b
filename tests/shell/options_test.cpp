// The program's command line.
#include "shell/options.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(Options, DefaultsWithoutArguments) {
    auto parsed = shell::parseOptions(std::vector<std::string>{});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.platform, "android");
    // The size stands in round brackets because the preprocessor does not see braces as grouping:
    // without them the comma would split the macro's arguments.
    EXPECT_EQ(parsed.options.device, (shell::DeviceSize{1080, 1920}));
    EXPECT_FALSE(parsed.options.headless);
    EXPECT_FALSE(parsed.options.script);
    EXPECT_TRUE(parsed.options.dataDir.empty());
}

TEST(Options, ReadsEveryOption) {
    // Values come both as the next argument and after an equals sign, and keep their spaces, since
    // each vector entry is already one whole argument.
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
    // A lone dash is taken as the value of --script although it starts like an option.
    EXPECT_EQ(o.script, "-");
    EXPECT_TRUE(o.printDictionary);
    EXPECT_TRUE(o.record.empty());
    // Recording needs a command line of its own: together with --headless it is refused, as the
    // last case of the next test shows.
    auto recording = shell::parseOptions(std::vector<std::string>{"--record", "my session.velora"});
    ASSERT_TRUE(recording.ok()) << recording.error;
    EXPECT_EQ(recording.options.record, "my session.velora");
}

TEST(Options, RejectsBadCommandLines) {
    const std::vector<std::vector<std::string>> bad = {
        {"--platform", "windows"},
        {"--device", "1080"},
        {"--device", "0x100"},
        {"--device", "10x99999"},
        {"--device", "12ax40"},
        {"--script"},
        {"--frobnicate"},
        {"--headless=yes"},
        {"--script", ""},
        {"positional"},
        {"--record"},
        {"--record="},
        {"--record", "s.velora", "--headless"},
    };
    // Each list holds at least one argument, which front() relies on; a failure names only that
    // first argument.
    for (const auto& args : bad) {
        auto parsed = shell::parseOptions(args);
        EXPECT_FALSE(parsed.ok()) << args.front();
    }
}

TEST(Options, DeviceTakesCommonPhoneSizesByName) {
    const std::vector<std::pair<std::string, shell::DeviceSize>> cases = {
        {"hd", {720, 1280}},   {"fhd", {1080, 1920}},  {"fhd-plus", {1080, 2400}},
        {"qhd", {1440, 2560}}, {"small", {640, 1136}}, {"1170x2532", {1170, 2532}}};
    for (const auto& [text, size] : cases) {
        auto parsed = shell::parseOptions(std::vector<std::string>{"--device", text});
        ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error;
        EXPECT_EQ(parsed.options.device, size) << text;
    }
    EXPECT_EQ(shell::deviceName({1170, 2532}), "notch") << "a size given as WxH still has its name";
    EXPECT_EQ(shell::deviceName({1000, 1000}), std::nullopt);
    // Capitals and the trailing space are not tidied away into "fhd", so this is an unknown name.
    auto unknown = shell::parseOptions(std::vector<std::string>{"--device", "FHD "});
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error.find("fhd-plus"), std::string::npos) << "the message lists the names";
    // The help is checked against the table itself, so a device added there without a line in the
    // help fails here.
    for (const auto& d : shell::namedDevices())
        EXPECT_NE(shell::helpText().find(d.name), std::string::npos) << d.name;
}

TEST(Options, DataDirFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // The value is copied because the setenv calls below may invalidate the pointer that getenv
    // returned.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("HOME", "/home/m", 1);
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(shell::defaultDataDir(), "/xdg/velora");
    // Only an absolute XDG_DATA_HOME counts; a relative one falls back to the folder under HOME,
    // just as an unset one does below.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(shell::defaultDataDir(), "/home/m/.local/share/velora");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(shell::defaultDataDir(), "/home/m/.local/share/velora");
    // If the variable was not set at the start, the unsetenv above has already left it that way.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

}  // namespace
