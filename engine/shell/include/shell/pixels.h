// Copying the device's ARGB32 picture into a smaller window: an area-averaging scaler that
// works rectangle by rectangle, so only what changed is scaled.
#pragma once

#include <cstdint>
#include <vector>

namespace shell {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

struct PixelView {
    std::uint8_t* data = nullptr;
    int width = 0, height = 0;
    int stride = 0;  // bytes per row
};

// Maps a fixed source size onto a fixed destination size (at most as large).
class AreaScaler {
public:
    AreaScaler(int srcWidth, int srcHeight, int dstWidth, int dstHeight);

    // The destination pixels that a source rectangle touches (clipped to the destination).
    PixelRect toDestination(PixelRect source) const;
    // A destination point back in source pixels (for the mouse).
    void toSource(double dx, double dy, double& sx, double& sy) const;

    // Writes the destination pixels of `dstRect` from the source, averaging each box.
    void scale(const PixelView& src, const PixelView& dst, PixelRect dstRect) const;

    int srcWidth() const { return srcW_; }
    int srcHeight() const { return srcH_; }
    int dstWidth() const { return dstW_; }
    int dstHeight() const { return dstH_; }

private:
    int srcW_, srcH_, dstW_, dstH_;
    std::vector<int> xBegin_, yBegin_;  // source box start of each destination column/row (+ end)
};

}  // namespace shell
