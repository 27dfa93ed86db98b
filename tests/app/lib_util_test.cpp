/*
 * Checks the helpers that size pictures, delete files by ending, test for files and build avatars.
 * The size and ending rules run as plain value tables, and deletion runs on a real folder tree
 * that is built and removed around the test. The later tests start an app fixture, put pictures
 * into its directories, call the helper, then read back files, console lines and display nodes.
 * For downloads the test plays the server: it finds the request, answers or fails it, then
 * advances the clock before looking at the display.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "lib/lib_util.h"

namespace fs = std::filesystem;
using velora::FitSize;

namespace {

// One row: a picture of w x h put into a box of W x H, and the size it should get.
struct FitCase {
    double w, h, W, H;
    FitSize expected;
};

// The picture's shorter side takes the box's measure and the other side follows in proportion, so
// it may exceed the box. For 400x300 into 80x80 the height becomes 80 and the width 80 * 400 /
// 300, about 106.67; for 300x600 into 310x200 the width becomes 310 and the height 620. Equal
// sides take both box measures, even if that distorts the picture.
TEST(FitImage, KeepsAspectAndLetsTheLongSideOverflow) {
    const FitCase cases[] = {
        {200, 100, 100, 100, {200, 100}},  // landscape: height H
        {100, 300, 100, 100, {100, 300}},  // portrait: width W
        {50, 50, 100, 80, {100, 80}},      // square: W x H
        {400, 300, 80, 80, {80.0 * 4 / 3, 80}}, {300, 600, 310, 200, {310, 620}},
        {0, 0, 100, 100, {100, 100}},  // a picture that never loaded keeps the box
    };
    for (const auto& c : cases) {
        EXPECT_EQ(velora::fitSize(c.w, c.h, c.W, c.H), c.expected)
            << c.w << "x" << c.h << " into " << c.W << "x" << c.H;
    }
}

TEST(RemoveFileInDir, EndingMatchesExactlyThreeCharacters) {
    struct Case {
        const char* name;
        const char* ending;
        bool matches;
    };
    // The last three characters are compared with case and without asking for a dot, so "xjpg" and
    // a bare "png" match, while "a.jpeg" ends in "peg" and does not. A name shorter than three
    // characters or an empty ending matches nothing.
    const Case cases[] = {
        {"a.jpg", "jpg", true},      {"a.jpeg", "jpg", false}, {"a.JPG", "jpg", false},
        {"xjpg", "jpg", true},       {"a.png", "png", true},   {"png", "png", true},
        {"a.png.bak", "png", false}, {"pn", "png", false},     {"a.png", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velora::endsWithExactly(c.name, c.ending), c.matches) << c.name << " " << c.ending;
}

class RemoveFileInDirFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep the folders of tests running at the same time apart.
        root = fs::temp_directory_path() / ("velora-libutil-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left, since the test
        // compares the exact folder content.
        fs::remove_all(root);
        fs::create_directories(root / "documents" / "sub");
        fs::create_directories(root / "tmp");
    }
    void TearDown() override { fs::remove_all(root); }
    // The temporary stream closes at the end of the statement, so the file is complete on disk on
    // return.
    void touch(const fs::path& p) { std::ofstream(p) << "x"; }
    // Lists files, links and folders directly inside, without descending. A set is used because
    // directory iteration has no fixed order.
    std::set<std::string> names(const fs::path& dir) {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
        return out;
    }
    fs::path root;
};

TEST_F(RemoveFileInDirFolder, DeletesOnlyMatchingFilesDirectlyInTheFolder) {
    const fs::path docs = root / "documents";
    for (const char* n : {"1.png", "banner.png", "photo.jpg", "photo.jpeg", "LOGO.PNG", "data.db"})
        touch(docs / n);
    touch(docs / "sub" / "deep.png");
    fs::create_directories(docs / "folder.png");  // a folder is never deleted
    touch(root / "tmp" / "7.png");                // the picture cache elsewhere
    fs::create_symlink(root / "tmp" / "7.png", docs / "link.png");

    // The three are 1.png, banner.png and the link itself; LOGO.PNG fails on case, and deep.png
    // lies one level down.
    EXPECT_EQ(velora::removeFilesEndingIn(docs, "png"), 3);
    EXPECT_EQ(names(docs),
              (std::set<std::string>{"photo.jpg", "photo.jpeg", "LOGO.PNG", "data.db", "sub", "folder.png"}));
    EXPECT_TRUE(fs::exists(docs / "sub" / "deep.png"));
    EXPECT_TRUE(fs::exists(root / "tmp" / "7.png")) << "a link's target must stay";

    EXPECT_EQ(velora::removeFilesEndingIn(docs, "jpg"), 1);
    EXPECT_TRUE(fs::exists(docs / "photo.jpeg"));
    // A folder that does not exist counts as nothing removed, not as an error.
    EXPECT_EQ(velora::removeFilesEndingIn(root / "missing", "png"), 0);
}

}  // namespace

// ---- with the app's directories and the display tree ----

#include "app_fixture.h"
#include "engine/display.h"

namespace {

using velora::testing::AppFixture;

// Files of the direct image children, in child order, so the last entry is the topmost picture.
// The kind is checked first because the static cast does no check of its own.
std::vector<std::string> imageFiles(const eng::Group& group) {
    std::vector<std::string> files;
    for (const auto& child : group.children())
        if (child->kind() == eng::NodeKind::Image)
            files.push_back(static_cast<const eng::Image*>(child.get())->file());
    return files;
}

TEST(RemoveFileInDirFiles, WorksInTheDocumentsDirectoryAndLeavesThePictureCache) {
    AppFixture rig{AppFixture::kStarted};
    rig.putPicture("a.png", eng::BaseDir::Documents);
    rig.putPicture("b.png", eng::BaseDir::Temporary);
    velora::removeFileInDir(rig.files, "png", "");
    EXPECT_FALSE(rig.files.exists("a.png", eng::BaseDir::Documents));
    EXPECT_TRUE(rig.files.exists("b.png", eng::BaseDir::Temporary));
    EXPECT_TRUE(rig.console.contains("Doc path = " + rig.files.directory(eng::BaseDir::Documents).string()));

    rig.putPicture("c.png", eng::BaseDir::Documents);
    // b.png would match if the path were followed. c.png shows that the refused call does not fall
    // back to the documents directory either.
    velora::removeFileInDir(rig.files, "png", "../tmp");  // a folder outside: refused
    EXPECT_TRUE(rig.files.exists("b.png", eng::BaseDir::Temporary));
    EXPECT_TRUE(rig.files.exists("c.png", eng::BaseDir::Documents));
}

TEST(FileExists, NeedsANameAndAReadableFile) {
    AppFixture rig{AppFixture::kStarted};
    EXPECT_FALSE(velora::fileExists(rig.files, ""));
    EXPECT_TRUE(rig.console.contains("fileName is missing"));
    rig.putPicture("q.png", eng::BaseDir::Temporary);
    EXPECT_TRUE(velora::fileExists(rig.files, "q.png", eng::BaseDir::Temporary));
    EXPECT_FALSE(velora::fileExists(rig.files, "q.png", eng::BaseDir::Documents));
    // The picture does exist in the temporary directory, so false here means a name may not climb
    // out of its base directory.
    EXPECT_FALSE(velora::fileExists(rig.files, "../tmp/q.png", eng::BaseDir::Documents));
}

TEST(CreateAvatar, ShowsTheRoundPlaceholderOrTheMembersPicture) {
    AppFixture rig{AppFixture::kStarted};
    auto placeholderOnly = velora::createAvatar(rig.runtime, "", "avatar.jpg", 85, 85);
    EXPECT_EQ(placeholderOnly->x(), 85);
    for (const auto& f : imageFiles(*placeholderOnly)) EXPECT_EQ(f, "assets/avatar-sample.jpg");
    for (const auto& child : placeholderOnly->children()) {
        // The mask is optional: it has to be present before the next line reads its radius.
        ASSERT_TRUE(child->circleMask());
        EXPECT_DOUBLE_EQ(*child->circleMask(), 50);
    }
    EXPECT_TRUE(rig.http.requests().empty() || !rig.http.requests().back().isDownload);

    // With an empty address, a picture already in the documents directory is enough to be shown.
    rig.putPicture("avatar.jpg", eng::BaseDir::Documents);
    auto own = velora::createAvatar(rig.runtime, "", "avatar.jpg", 0, 0);
    const auto files = imageFiles(*own);
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.back(), "avatar.jpg") << "the member's picture lies above the placeholder";
    EXPECT_TRUE(own->children().back()->circleMask());
}

TEST(CreateAvatar, ADownloadedPictureFadesInOnARingAndAFailureOnlyLogs) {
    AppFixture rig{AppFixture::kStarted};
    auto avatar = velora::createAvatar(rig.runtime, "http://pics.test/me.jpg", "me.jpg", 0, 0);
    EXPECT_TRUE(rig.console.contains("Downloading image:http://pics.test/me.jpg"));
    const eng::FakeRequest* download = rig.http.findByUrl("pics.test/me.jpg", true);
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->dir, eng::BaseDir::Documents);
    ASSERT_TRUE(rig.http.answerDownload(download->id, "jpeg bytes"));
    // Advancing by 0 ms delivers the answer without moving the fade, so the new picture is in
    // place but still almost transparent.
    rig.advance(0);
    EXPECT_EQ(imageFiles(*avatar),
              (std::vector<std::string>{"assets/avatar-sample.jpg", "assets/ring.png", "me.jpg"}));
    EXPECT_LT(avatar->children().back()->alpha(), 0.01);
    rig.advance(1000);
    EXPECT_DOUBLE_EQ(avatar->children().back()->alpha(), 1);

    auto failing = velora::createAvatar(rig.runtime, "http://pics.test/x.jpg", "x.jpg", 0, 0);
    rig.http.fail(rig.http.findByUrl("pics.test/x.jpg", true)->id);
    rig.advance(0);
    EXPECT_TRUE(rig.console.contains("Network error - download failed"));
    // The ring comes with the downloaded picture, so after a failure the placeholder stands alone.
    EXPECT_EQ(imageFiles(*failing), std::vector<std::string>{"assets/avatar-sample.jpg"});
}

TEST(FitImage, LogsTheBoxAndSizesAPictureWithoutKnownSizeToIt) {
    eng::console::Capture console;
    // No such picture was put in place, so its own size is unknown and it takes the box as it is,
    // like the 0x0 row of the size table.
    eng::Image picture("unknown.png", eng::BaseDir::Temporary);
    EXPECT_TRUE(velora::fitImage(100, 80, picture));
    EXPECT_TRUE(console.contains("Width Height to fit WxH = 100 : 80"));
    EXPECT_DOUBLE_EQ(picture.width(), 100);
    EXPECT_DOUBLE_EQ(picture.height(), 80);
}

}  // namespace
