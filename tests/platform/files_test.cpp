// The app's directories: whole-file read/write, listing, and names from outside that must
// never leave their directory.
#include "engine/files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/console.h"
#include "support/loopback.h"

using namespace eng;
using testing_support::TempFolder;
namespace fs = std::filesystem;

namespace {
// The app folder is one level below the temporary folder, so Files has to create it, and a test
// can put a file beside it to see whether anything gets out.
struct FilesTest : ::testing::Test {
    TempFolder data;
    TempFolder resources;
    Files files{data.path() / "app", resources.path()};
};
}  // namespace

TEST_F(FilesTest, CreatesItsDirectoriesAndRoundTripsWholeFiles) {
    ASSERT_TRUE(files.ready());
    for (BaseDir dir : {BaseDir::Documents, BaseDir::Caches, BaseDir::Temporary})
        EXPECT_TRUE(fs::is_directory(files.directory(dir)));

    // The length is given because the text holds a zero byte; without it the string would end
    // after "pic". The zero and 0xff bytes show that contents are not treated as text.
    const std::string bytes("pic\0ture\xff", 9);
    ASSERT_TRUE(files.write("1.png", BaseDir::Temporary, bytes));
    EXPECT_TRUE(files.exists("1.png", BaseDir::Temporary));
    EXPECT_FALSE(files.exists("1.png", BaseDir::Documents));
    EXPECT_EQ(files.read("1.png", BaseDir::Temporary), bytes);

    // Seven bytes replace nine, so a write that left the old tail in place would fail the next
    // check.
    ASSERT_TRUE(files.write("1.png", BaseDir::Temporary, "shorter"));
    EXPECT_EQ(files.read("1.png", BaseDir::Temporary), "shorter");

    EXPECT_TRUE(files.remove("1.png", BaseDir::Temporary));
    EXPECT_FALSE(files.exists("1.png", BaseDir::Temporary));
    EXPECT_EQ(files.read("1.png", BaseDir::Temporary), std::nullopt);
    // Removing a file that does not exist counts as success, since the result is the one asked
    // for.
    EXPECT_TRUE(files.remove("never-there", BaseDir::Temporary));
}

TEST_F(FilesTest, ListIsSortedAndHidesUnfinishedFiles) {
    files.write("b.jpg", BaseDir::Documents, "b");
    files.write("a.jpg", BaseDir::Documents, "a");
    fs::create_directory(files.directory(BaseDir::Documents) / "sub");
    const auto partial = Files::partialPathFor(files.directory(BaseDir::Documents) / "c.jpg", "dl1");
    // The partial file is made by hand under the name Files itself gives to unfinished ones, so
    // the listing has to recognise it.
    std::ofstream(partial) << "half";
    EXPECT_EQ(files.list(BaseDir::Documents), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    // The name is acceptable here; it is refused because it belongs to a directory.
    EXPECT_FALSE(files.remove("sub", BaseDir::Documents));
    EXPECT_TRUE(fs::is_directory(files.directory(BaseDir::Documents) / "sub"));
}

TEST_F(FilesTest, HostileNamesAreRefusedByEveryOperation) {
    const std::string outside = (data.path() / "outside.txt").string();
    std::ofstream(outside) << "keep me";
    // Some of these would not leave the directory, such as "a/b": only a single plain name is
    // accepted. The string with a zero byte needs its length, or it would shrink to the harmless
    // "x".
    const std::vector<std::string> hostile = {
        "../outside.txt",       "a/b", "", "..", ".", std::string("x\0y", 3), "/etc/passwd", "..\\x",
        "sub/../../outside.txt"};
    for (const auto& name : hostile) {
        SCOPED_TRACE("name: " + name);
        for (BaseDir dir : {BaseDir::Documents, BaseDir::Caches, BaseDir::Temporary}) {
            // A new capture for each name and directory makes every round produce its own message;
            // a shared one would pass on a message left by an earlier round.
            console::Capture console;
            EXPECT_EQ(files.path(name, dir), std::nullopt);
            EXPECT_FALSE(files.write(name, dir, "evil"));
            EXPECT_FALSE(files.exists(name, dir));
            EXPECT_EQ(files.read(name, dir), std::nullopt);
            EXPECT_FALSE(files.remove(name, dir));
            EXPECT_TRUE(console.contains("refused file name"));
        }
    }
    std::ifstream in(outside);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "keep me");
    // A refused write must not leave "evil" behind under some altered name either.
    EXPECT_TRUE(files.list(BaseDir::Documents).empty());
}

TEST_F(FilesTest, ResourceNamesMayHaveSubFoldersButNeverLeaveAndAreReadOnly) {
    fs::create_directories(resources.path() / "assets");
    std::ofstream(resources.path() / "assets" / "menu.png") << "png";
    EXPECT_EQ(files.resourcePath("assets/menu.png"), resources.path() / "assets" / "menu.png");
    EXPECT_EQ(files.read("assets/menu.png", BaseDir::Resource), "png");

    console::Capture console;
    // Sub-folders are allowed here, but empty parts are not, so "assets//menu.png" and "assets/"
    // are refused although they stay inside.
    for (const char* name : {"../x", "assets/../../x", "/etc/passwd", "assets//menu.png", "assets/", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files.resourcePath(name), std::nullopt);
    }
    // This name would be fine elsewhere; the resource directory itself refuses writing and
    // removal.
    EXPECT_FALSE(files.write("new.png", BaseDir::Resource, "x"));
    EXPECT_FALSE(files.remove("assets/menu.png", BaseDir::Resource));
    EXPECT_TRUE(fs::exists(resources.path() / "assets" / "menu.png"));
}

TEST(Files, ConsoleLineShowsAControlByteSafely) {
    TempFolder data;
    Files files(data.path());
    console::Capture console;
    files.path(std::string("a\nb", 3), BaseDir::Caches);
    ASSERT_EQ(console.lines().size(), 1u);
    // The newline must appear as the four characters \x0a, followed by the letter b of the name.
    // Printed raw, it would split the message into two lines.
    EXPECT_NE(console.lines()[0].find("a\\x0ab"), std::string::npos) << console.lines()[0];
}
