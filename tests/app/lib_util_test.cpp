#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "lib/lib_util.h"

namespace fs = std::filesystem;
using velora::FitSize;

namespace {

struct FitCase {
    double w, h, W, H;
    FitSize expected;
};

TEST(FitImage, KeepsAspectAndLetsTheLongSideOverflow) {
    const FitCase cases[] = {
        {200, 100, 100, 100, {200, 100}},  // landscape: height H
        {100, 300, 100, 100, {100, 300}},  // portrait: width W
        {50, 50, 100, 80, {100, 80}},      // square: W x H
        {400, 300, 80, 80, {80.0 * 4 / 3, 80}},
        {300, 600, 310, 200, {310, 620}},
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
    const Case cases[] = {
        {"a.jpg", "jpg", true},   {"a.jpeg", "jpg", false}, {"a.JPG", "jpg", false},
        {"xjpg", "jpg", true},    {"a.png", "png", true},   {"png", "png", true},
        {"a.png.bak", "png", false}, {"pn", "png", false},  {"a.png", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velora::endsWithExactly(c.name, c.ending), c.matches) << c.name << " " << c.ending;
}

class RemoveFileInDirFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("velora-libutil-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "documents" / "sub");
        fs::create_directories(root / "tmp");
    }
    void TearDown() override { fs::remove_all(root); }
    void touch(const fs::path& p) { std::ofstream(p) << "x"; }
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

    EXPECT_EQ(velora::removeFilesEndingIn(docs, "png"), 3);
    EXPECT_EQ(names(docs), (std::set<std::string>{"photo.jpg", "photo.jpeg", "LOGO.PNG",
                                                  "data.db", "sub", "folder.png"}));
    EXPECT_TRUE(fs::exists(docs / "sub" / "deep.png"));
    EXPECT_TRUE(fs::exists(root / "tmp" / "7.png")) << "a link's target must stay";

    EXPECT_EQ(velora::removeFilesEndingIn(docs, "jpg"), 1);
    EXPECT_TRUE(fs::exists(docs / "photo.jpeg"));
    EXPECT_EQ(velora::removeFilesEndingIn(root / "missing", "png"), 0);
}

}  // namespace
