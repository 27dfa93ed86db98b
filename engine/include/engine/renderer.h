// The renderer: draws the stage (display tree, then overlay) into an ARGB32 buffer at the
// device's pixel size (or the smaller size a window shows it at), the 320 × 580 canvas
// stretched to it in x and y independently.
// Vectors and text are drawn straight at device resolution. Only what changed is drawn:
// a frame clips to the stage's dirty areas and reports the device rectangles it touched,
// an unchanged frame draws nothing. Text layouts, scaled pictures and moving layers are
// cached per node (keyed on the node's revisions), so animation does not re-shape text.
// Kept pixels are bounded: a picture drawn smaller than its file is kept resampled at the
// size drawn (and the file let go), one drawn larger is drawn from its file with no copy
// (while it fades in place, a copy at the size drawn serves the fade's frames and goes with
// them, within the fade budget); those on screen are kept up to a screen's worth, others within a byte budget
// (the least recently drawn are let go first), and a layer lives only while its group is drawn as one. A
// frame starts drawing at the topmost opaque rectangle or picture that covers all it redraws.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/color.h"
#include "engine/fonts.h"
#include "engine/image_cache.h"
#include "engine/lifetime.h"

namespace eng {

class Stage;
class Node;
class Group;

// A box of device pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

struct RenderStats {
    std::uint64_t frames = 0;         // renderFrame calls
    std::uint64_t framesDrawn = 0;    // ... that drew something
    std::uint64_t nodesDrawn = 0;     // leaves painted
    std::uint64_t layerBuilds = 0;    // cached layers (re)rendered
    std::uint64_t layerBlits = 0;     // cached layers composited
    std::uint64_t pictureScales = 0;  // pictures resampled to a device size
};

namespace render_detail {
class PixelLedger;
struct ImageEntry;
}  // namespace render_detail

class Renderer {
public:
    // `resolver` finds picture files (default: the build's resource directory only). The
    // renderer also answers the display tree's size questions (text measurement, picture
    // sizes) while it lives.
    explicit Renderer(Stage& stage, PathResolver resolver = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws what changed since the last frame and returns the pixel rectangles it drew
    // (empty: nothing changed, nothing drawn). A new device or output size redraws everything.
    std::vector<PixelRect> renderFrame();
    // Draws the whole screen whatever changed.
    std::vector<PixelRect> renderAll();
    // Writes one full frame at the device's size as a PNG, whatever size frames are drawn
    // at. False (with a console line) when the file cannot be written.
    bool saveScreenshot(const std::filesystem::path& path);
    // The same full frame as an ARGB32 surface, for comparing with a reference (the caller
    // destroys it).
    cairo_surface_t* captureScreen() { return drawDeviceFrame(); }

    // The pixel size frames are drawn at: by default (0 × 0) the device's. A window that
    // shows the device scaled down draws at its own size, with the pictures chosen for the
    // device, so nothing is drawn twice and scaled in between.
    void setOutputSize(int width, int height);
    // Frames drawn straight into memory the caller owns (ARGB32 rows `stride` bytes apart, of
    // the size frames are drawn at), so that showing one copies nothing; null goes back to the
    // renderer's own memory. Either way the next frame draws everything. The memory must stay
    // until it is replaced here.
    void drawInto(std::uint8_t* pixels, int width, int height, int stride);

    cairo_surface_t* surface() const { return surface_; }
    const unsigned char* pixels() const;
    int stride() const;
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // The ARGB32 pixel at a device position (0 outside).
    std::uint32_t pixel(int x, int y) const;

    // Painted where nothing else is (default black, as on a phone).
    void setBackground(Color color);

    // Bytes of resampled pictures kept for frames to come beyond those on screen, such as
    // the other pictures of a carousel (default: a screen's own bytes, set with the output
    // size). Those on screen are kept besides, up to another screen's worth, so a fade or a
    // slide only copies pixels.
    void setPictureBudget(std::size_t bytes) { pictureBudget_ = bytes; }
    std::size_t pictureBudget() const { return pictureBudget_ ? *pictureBudget_ : screenBytes(); }
    // Bytes all layer surfaces together may hold (default: a screen and a quarter); a group
    // whose layer would not fit is drawn directly, which costs about as much per frame.
    void setLayerBudget(std::size_t bytes) { layerBudget_ = bytes; }
    std::size_t layerBudget() const { return layerBudget_ ? *layerBudget_ : screenBytes() * 5 / 4; }
    // Bytes the copies of fading pictures may hold together (default: 3/8 of a screen, the
    // top banner's); a picture whose copy would not fit is resampled in every frame of its
    // fade. The copies come on top of what the screen keeps, so the budget bounds the peak.
    void setFadeBudget(std::size_t bytes) { fadeBudget_ = bytes; }
    std::size_t fadeBudget() const { return fadeBudget_ ? *fadeBudget_ : screenBytes() * 3 / 8; }
    // Device pixels kept now for pictures, for layers and for fades (diagnostics and tests).
    std::size_t keptPictureBytes() const;
    std::size_t keptLayerBytes() const;
    std::size_t keptFadeBytes() const;

    ImageCache& images() { return images_; }
    // Hands the pictures a view shows to the image cache to decode ahead (see
    // ImageCache::prepare); true when they are all decoded now.
    bool preparePictures(const Group& view);
    // The same for one picture, hidden or not (not held: see DisplayHooks::preparePicture).
    bool preparePicture(const Image& image);
    TextEngine& text() { return text_; }
    const RenderStats& stats() const { return stats_; }

private:
    // The device pixels a node is drawn over, where it is drawn upright (0 × 0 otherwise).
    std::pair<int, int> drawnSize(const Node& node) const;
    struct Frame;
    void ensureSurface();
    std::vector<PixelRect> draw(std::vector<PixelRect> areas);
    void paint(cairo_t* cr, int width, int height, Frame& frame);
    // One full frame at the device's size (a new reference the caller destroys).
    cairo_surface_t* drawDeviceFrame();
    void findCover(Frame& frame) const;
    void drawNode(Node& node, double alpha, Frame& frame);
    void drawChildren(Group& group, double alpha, Frame& frame);
    void drawGroup(Group& group, double alpha, Frame& frame);
    bool drawLayer(Group& group, double alpha, Frame& frame);
    void drawLeaf(Node& node, double alpha, Frame& frame);
    void drawText(Node& node, double alpha, Frame& frame);
    void drawImage(Node& node, double alpha, Frame& frame);
    void drawField(Node& node, double alpha, Frame& frame);
    void resampleStrip(cairo_surface_t* picture, const Matrix& m, const Rect& box, int pw, int ph, int left,
                       int y, int cols, int rows);
    bool paintFadeCopy(render_detail::ImageEntry& entry, cairo_surface_t* picture, const Matrix& m,
                       const Rect& box, PixelRect target, double alpha, Frame& frame);
    void paintEnlargedFaded(cairo_surface_t* picture, const Matrix& m, const Rect& box, int pw, int ph,
                            PixelRect target, double alpha, Frame& frame);
    bool paintEnlargedOpaque(cairo_surface_t* picture, const Matrix& m, const Rect& box, int pw, int ph,
                             PixelRect target, Frame& frame);
    Size measureText(Node& node);
    Size measureField(Node& node);
    void installHooks();
    std::vector<PixelRect> renderChanges();
    void awaitPicture(Node& node);
    void checkAwaited();
    void trimKept();
    std::size_t screenBytes() const { return static_cast<std::size_t>(width_) * height_ * 4; }

    Stage& stage_;
    ImageCache images_;
    TextEngine text_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    cairo_surface_t* strip_ = nullptr;  // rows of a faded picture being resampled
    int width_ = 0;
    int height_ = 0;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    struct OutsidePixels {
        std::uint8_t* data = nullptr;
        int width = 0, height = 0, stride = 0;
    };
    std::optional<OutsidePixels> drawInto_;  // drawInto: the caller's memory for the frames
    bool fullPending_ = true;
    bool releasePrepared_ = false;   // after the next frame
    std::uint64_t hooksSerial_ = 0;  // the stage's display hooks while they are this renderer's
    // Pictures first drawn while the helper thread decodes them, drawn once it has.
    struct Awaited {
        Guard alive;
        Node* node;
    };
    std::vector<Awaited> awaited_;
    int awaitHook_ = 0;
    Color background_ = colors::black;
    RenderStats stats_;
    std::optional<std::size_t> pictureBudget_;
    std::optional<std::size_t> layerBudget_;
    std::optional<std::size_t> fadeBudget_;
    std::shared_ptr<render_detail::PixelLedger> pictures_;
    std::shared_ptr<render_detail::PixelLedger> layers_;
    std::shared_ptr<render_detail::PixelLedger> fades_;
};

}  // namespace eng
