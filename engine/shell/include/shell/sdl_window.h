// The desktop window that shows the device screen: Cairo's ARGB32 picture copied into the
// window surface (no GPU path) and presented rectangle by rectangle. The picture is drawn at
// the window's size; one of another size (the device's) is scaled to fit on the way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/options.h"
#include "shell/pixels.h"

struct SDL_Window;
struct SDL_Surface;

namespace shell {

class SdlWindow {
public:
    // Opens a window for a device of the given pixel size, scaled down to fit the desktop.
    // On failure returns null and says why in `error`.
    static std::unique_ptr<SdlWindow> open(DeviceSize device, const std::string& title, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Copies the changed rectangles of the picture (in its own pixels) into the window and
    // shows them. An empty list presents the whole picture.
    void present(const PixelView& device, const std::vector<PixelRect>& changed);
    // Shows the window surface again as it is (after the window system lost it).
    void refresh();

    // The window's own pixels when frames can be drawn straight into them (the device's size
    // shown 1:1 in the window's format, no panel over it); none otherwise. The memory stays
    // until the window replaces it: `onPixelsReplaced` is told first, whenever it does.
    std::optional<PixelView> framePixels();
    void onPixelsReplaced(std::function<void()> told) { pixelsReplaced_ = std::move(told); }

    // A picture drawn over the device screen at window row `y` (the scanner panel), kept
    // on top through later presents; clearOverlay hands the area back to the device.
    void setOverlay(std::vector<std::uint32_t> pixels, int width, int height, int y);
    void clearOverlay(const PixelView& device);
    bool hasOverlay() const { return overlayHeight_ > 0; }
    PixelRect overlayRect() const { return {0, overlayY_, overlayWidth_, overlayHeight_}; }

    // Window coordinates (SDL mouse positions) to device pixels.
    void toDevice(double wx, double wy, double& dx, double& dy) const;
    double scale() const { return scale_; }
    int width() const { return scaler_.dstWidth(); }
    int height() const { return scaler_.dstHeight(); }
    unsigned id() const;
    SDL_Window* handle() const { return window_; }

    // How many times present() put pixels on the screen.
    long presentedFrames() const { return frames_; }

private:
    SdlWindow(SDL_Window* window, DeviceSize device, int width, int height, double scale);
    SDL_Surface* surface();  // the window surface, fetched again if SDL replaced it

    SDL_Window* window_;
    DeviceSize device_;
    double scale_;
    AreaScaler scaler_;                   // the picture presented last onto the window
    SDL_Surface* staging_ = nullptr;      // only when the window's format is not 32-bit XRGB
    SDL_Surface* lastSurface_ = nullptr;  // a new surface starts blank: draw it all
    SDL_Surface* fetched_ = nullptr;      // the surface surface() found last
    std::function<void()> pixelsReplaced_;
    long frames_ = 0;
    std::vector<std::uint32_t> overlay_;
    int overlayWidth_ = 0, overlayHeight_ = 0, overlayY_ = 0;

    void paintOverlay(SDL_Surface* target);
};

// Fits a device into a usable desktop area keeping its proportions, never enlarging it.
double fitScale(DeviceSize device, int usableWidth, int usableHeight);

}  // namespace shell
