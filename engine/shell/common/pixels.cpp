/*
 * Shrinks 32-bit pixel images by averaging a box of source pixels into each destination cell. The
 * constructor fixes both sizes and builds a table of box starts for each axis. With these,
 * toDestination finds the cells that a source rectangle touches and scale fills the requested
 * cells, so a small change needs only a small redraw. Sizes never grow: the destination is clamped
 * to the source.
 */
#include "shell/pixels.h"

#include <algorithm>
#include <cstring>

namespace shell {

namespace {
// Source index where destination cell i begins: floor(i * src / dst).
std::vector<int> boxStarts(int src, int dst) {
    // The extra entry closes the last box. For src 10 and dst 4 the table is 0, 2, 5, 7, 10, so
    // the boxes are 2, 3, 2 and 3 pixels wide.
    std::vector<int> starts(static_cast<std::size_t>(dst) + 1);
    for (int i = 0; i <= dst; ++i)
        starts[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<std::int64_t>(i) * src / dst);
    return starts;
}
}  // namespace

// The tables are built from the clamped members, so the sizes must be declared ahead of them in
// the class. The lower bound of 1 keeps the divisions from dividing by zero.
AreaScaler::AreaScaler(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
    : srcW_(std::max(srcWidth, 1)),
      srcH_(std::max(srcHeight, 1)),
      dstW_(std::clamp(dstWidth, 1, std::max(srcWidth, 1))),
      dstH_(std::clamp(dstHeight, 1, std::max(srcHeight, 1))),
      xBegin_(boxStarts(srcW_, dstW_)),
      yBegin_(boxStarts(srcH_, dstH_)) {}

PixelRect AreaScaler::toDestination(PixelRect r) const {
    const int left = std::max(r.x, 0), top = std::max(r.y, 0);
    const int right = std::min(r.x + r.w, srcW_), bottom = std::min(r.y + r.h, srcH_);
    if (right <= left || bottom <= top) return {};
    // The closing entry is left out of the search, so the answer is a real cell. With starts 0, 2,
    // 5, 7, 10, pixel 6 gives cell 2.
    auto firstCell = [](const std::vector<int>& starts, int v) {
        // the last cell whose box starts at or before v
        auto it = std::upper_bound(starts.begin(), starts.end() - 1, v);
        return static_cast<int>(it - starts.begin()) - 1;
    };
    const int x0 = firstCell(xBegin_, left), y0 = firstCell(yBegin_, top);
    // The right and bottom edges are exclusive, so the last touched pixel is one before them.
    const int x1 = firstCell(xBegin_, right - 1), y1 = firstCell(yBegin_, bottom - 1);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void AreaScaler::toSource(double dx, double dy, double& sx, double& sy) const {
    sx = dx * srcW_ / dstW_;
    sy = dy * srcH_ / dstH_;
}

void AreaScaler::scale(const PixelView& src, const PixelView& dst, PixelRect r) const {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min({r.x + r.w, dstW_, dst.width}), y1 = std::min({r.y + r.h, dstH_, dst.height});
    if (x1 <= x0 || y1 <= y0) return;
    // At equal sizes each box is one pixel, so rows are copied as they are.
    if (dstW_ == srcW_ && dstH_ == srcH_) {
        for (int y = y0; y < y1; ++y)
            std::memcpy(dst.data + y * dst.stride + x0 * 4, src.data + y * src.stride + x0 * 4,
                        static_cast<std::size_t>(x1 - x0) * 4);
        return;
    }
    for (int y = y0; y < y1; ++y) {
        const int sy0 = yBegin_[static_cast<std::size_t>(y)];
        const int sy1 = std::max(yBegin_[static_cast<std::size_t>(y) + 1], sy0 + 1);
        auto* out = reinterpret_cast<std::uint32_t*>(dst.data + y * dst.stride);
        for (int x = x0; x < x1; ++x) {
            const int sx0 = xBegin_[static_cast<std::size_t>(x)];
            const int sx1 = std::max(xBegin_[static_cast<std::size_t>(x) + 1], sx0 + 1);
            // Each 32-bit sum has room for about 16.8 million pixels of value 255 in one box.
            std::uint32_t a = 0, rr = 0, g = 0, b = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                const auto* in = reinterpret_cast<const std::uint32_t*>(src.data + sy * src.stride);
                for (int sx = sx0; sx < sx1; ++sx) {
                    const std::uint32_t p = in[sx];
                    a += p >> 24;
                    rr += (p >> 16) & 0xff;
                    g += (p >> 8) & 0xff;
                    b += p & 0xff;
                }
            }
            const std::uint32_t n = static_cast<std::uint32_t>((sx1 - sx0) * (sy1 - sy0));
            // Adding half rounds to nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2, not 1.
            const std::uint32_t half = n / 2;
            out[x] =
                ((a + half) / n) << 24 | ((rr + half) / n) << 16 | ((g + half) / n) << 8 | ((b + half) / n);
        }
    }
}

}  // namespace shell
