// Comparing a screen with its reference: anti-aliased edges a pixel off are forgiven, a
// real change is counted, masked regions are skipped, and the difference picture shows it.
#include "shell/screen_compare.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kWhite = 0xffffffffu, kBlack = 0xff000000u, kGrey = 0xff808080u;

// A white picture with a black bar from column `left` (with a grey, anti-aliased edge).
shell::OwnedPicture bar(int left, int width = 40, int height = 30) {
    shell::OwnedPicture p{width, height,
                          std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, kWhite)};
    for (int y = 5; y < 25; ++y) {
        p.pixels[static_cast<std::size_t>(y) * width + left - 1] = kGrey;
        for (int x = left; x < left + 10; ++x) p.pixels[static_cast<std::size_t>(y) * width + x] = kBlack;
        p.pixels[static_cast<std::size_t>(y) * width + left + 10] = kGrey;
    }
    return p;
}

TEST(ScreenCompare, ForgivesAnEdgeAPixelOffButCountsARealChange) {
    auto reference = bar(10);
    auto same = bar(10);
    EXPECT_EQ(shell::comparePictures(same.view(), reference.view(), {}).differing, 0);
    // Half a pixel elsewhere: every changed pixel finds its colour right beside it.
    auto shifted = bar(11);
    EXPECT_EQ(shell::comparePictures(shifted.view(), reference.view(), {}).differing, 0);
    // A bar moved by five pixels is a difference, and so is a pixel of another colour.
    auto moved = bar(15);
    const auto far = shell::comparePictures(moved.view(), reference.view(), {});
    EXPECT_GT(far.differing, 100);
    EXPECT_EQ(far.compared, 40 * 30);
    auto spot = bar(10);
    spot.pixels[2 * 40 + 35] = 0xffff0000u;
    EXPECT_EQ(shell::comparePictures(spot.view(), reference.view(), {}).differing, 1);
    // A little off in colour (anti-aliasing, a rounding) is the same pixel.
    auto faint = bar(10);
    faint.pixels[2 * 40 + 35] = 0xfff0f0f0u;
    EXPECT_EQ(shell::comparePictures(faint.view(), reference.view(), {}).differing, 0);
}

TEST(ScreenCompare, MasksSkipTheirPixelsAndTheDifferencePictureShowsWhatDiffers) {
    auto reference = bar(10);
    auto moved = bar(20);
    shell::OwnedPicture diff{40, 30, std::vector<std::uint32_t>(40 * 30)};
    const shell::PixelView diffView = diff.view();
    const auto masked = shell::comparePictures(moved.view(), reference.view(), {{0, 0, 40, 30}}, &diffView);
    EXPECT_EQ(masked.differing, 0);
    EXPECT_EQ(masked.compared, 0);
    const auto half = shell::comparePictures(moved.view(), reference.view(), {{0, 0, 20, 30}}, &diffView);
    EXPECT_GT(half.differing, 0);
    EXPECT_EQ(half.compared, 20 * 30);
    EXPECT_EQ(diff.pixels[10 * 40 + 25], 0xffff0000u) << "a differing pixel is red";
    EXPECT_NE(diff.pixels[0], 0xffff0000u);

    // Through PNG files and back, the pictures compare the same.
    const auto file =
        std::filesystem::temp_directory_path() / ("velora-compare-" + std::to_string(::getpid())) / "ref.png";
    ASSERT_EQ(shell::writePng(reference.view(), file), "");
    std::string error;
    auto read = shell::readPng(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(shell::comparePictures(reference.view(), read->view(), {}).differing, 0);
    EXPECT_EQ(shell::differencePath(file).filename(), "ref.diff.png");
    EXPECT_FALSE(shell::readPng(file.parent_path() / "missing.png", error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    std::filesystem::remove_all(file.parent_path());
}

}  // namespace
