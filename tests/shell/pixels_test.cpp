// Scaling the device picture into the window: averages, partial updates, mapping back.
#include "shell/pixels.h"

#include <gtest/gtest.h>

namespace {

// Checks the scaler on tiny pictures whose pixels can be worked out by hand, and its rectangle and
// point mapping at device sizes. Picture owns the pixels and lends them to the scaler as a view. A
// partial update takes two steps: toDestination turns a changed source rectangle into destination
// cells, and scale then fills just those cells.
struct Picture {
    int w, h;
    std::vector<std::uint32_t> px;
    Picture(int w, int h, std::uint32_t fill = 0) : w(w), h(h), px(static_cast<std::size_t>(w * h), fill) {}
    // Points into px without copying, so the picture must outlive the view. The last value is the
    // row length in bytes, four for each pixel.
    shell::PixelView view() { return {reinterpret_cast<std::uint8_t*>(px.data()), w, h, w * 4}; }
    std::uint32_t& at(int x, int y) { return px[static_cast<std::size_t>(y * w + x)]; }
};

TEST(AreaScaler, HalvingAveragesEachTwoByTwoBox) {
    Picture src(4, 2, 0xff000000);
    src.at(0, 0) = 0xffffffff;  // one white pixel of four: a quarter grey
    src.at(2, 0) = src.at(3, 0) = src.at(2, 1) = src.at(3, 1) = 0xff204060;
    Picture dst(2, 1);
    shell::AreaScaler scaler(4, 2, 2, 1);
    scaler.scale(src.view(), dst.view(), {0, 0, 2, 1});
    // 255 spread over four pixels is 63.75, which rounds to 64, or 0x40.
    EXPECT_EQ(dst.at(0, 0), 0xff404040u);
    EXPECT_EQ(dst.at(1, 0), 0xff204060u);
}

TEST(AreaScaler, UpdatesOnlyTheCellsAChangedRectangleTouches) {
    shell::AreaScaler scaler(1080, 1920, 540, 960);
    EXPECT_EQ(scaler.toDestination({0, 0, 1080, 1920}), (shell::PixelRect{0, 0, 540, 960}));
    // Columns 101 and 102 fall into cells 50 and 51, so a width of 2 stays 2; row 10 falls into
    // cell 5.
    EXPECT_EQ(scaler.toDestination({101, 10, 2, 1}), (shell::PixelRect{50, 5, 2, 1}));
    // Clipping to the picture leaves 0 to 10 on both axes, which halves to 5 cells.
    EXPECT_EQ(scaler.toDestination({-50, -50, 60, 60}), (shell::PixelRect{0, 0, 5, 5}));
    EXPECT_TRUE(scaler.toDestination({2000, 0, 10, 10}).empty());

    // An odd scale: every source pixel belongs to exactly one destination cell.
    shell::AreaScaler odd(1080, 1920, 487, 866);
    for (int x = 0; x < 1080; x += 37) {
        auto cell = odd.toDestination({x, 0, 1, 1});
        ASSERT_EQ(cell.w, 1) << x;
        // The strip from 0 through x must end in the very cell that x maps to, so its width is
        // that cell's index plus one.
        EXPECT_EQ(odd.toDestination({0, 0, x + 1, 1}).w, cell.x + 1) << x;
    }

    Picture src(8, 8, 0xff101010), dst(4, 4, 0xdeadbeef);
    shell::AreaScaler small(8, 8, 4, 4);
    // Maps to the single cell 1,1. The odd fill value of dst shows whether a neighbour was
    // written.
    small.scale(src.view(), dst.view(), small.toDestination({2, 2, 2, 2}));
    EXPECT_EQ(dst.at(1, 1), 0xff101010u);
    EXPECT_EQ(dst.at(0, 0), 0xdeadbeefu);
    EXPECT_EQ(dst.at(2, 2), 0xdeadbeefu);
}

TEST(AreaScaler, SameSizeCopiesAndMapsPointsBack) {
    Picture src(3, 3), dst(3, 3);
    src.at(1, 2) = 0x12345678;
    shell::AreaScaler same(3, 3, 3, 3);
    same.scale(src.view(), dst.view(), {0, 0, 3, 3});
    EXPECT_EQ(dst.px, src.px);

    shell::AreaScaler half(1080, 1920, 540, 960);
    double x = 0, y = 0;
    // The way back doubles: 270 becomes 540 and 480 becomes 960.
    half.toSource(270, 480, x, y);
    EXPECT_DOUBLE_EQ(x, 540);
    EXPECT_DOUBLE_EQ(y, 960);
}

}  // namespace
