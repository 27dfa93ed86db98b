/*
 * Opens a window fitted to the desktop and copies pictures into its surface, scaling them where
 * sizes differ. The drawing calls start at surface(), which fetches the current surface, warns
 * whoever borrowed its pixels when it changed, and decides whether staging_ has to stand in
 * between. present() then scales the changed rectangles, paints the overlay back where they
 * touched it, and shows the result. framePixels() lends out the surface memory itself, and
 * present() recognises such a frame by its data pointer and stride.
 */
#include "shell/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sdl_library.h"

namespace shell {

// The smaller ratio wins so that both sides fit: a 1000x2000 device in a 1900x1000 area gives
// min(1.0, 1.9, 0.5) = 0.5.
double fitScale(DeviceSize device, int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) return 1.0;
    return std::min({1.0, static_cast<double>(usableWidth) / device.width,
                     static_cast<double>(usableHeight) / device.height});
}

std::unique_ptr<SdlWindow> SdlWindow::open(DeviceSize device, const std::string& title, std::string& error) {
    if (!sdl::load(error)) return nullptr;
    // The surface path: on a machine without a GPU the GL framebuffer costs over 15 ms of
    // CPU per present, the plain surface about 1 ms.
    sdl::api().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // By default SDL asks X11 compositors to stand aside for its windows; "0" withholds that
    // request.
    sdl::api().SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (sdl::api().InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + sdl::api().GetError();
        return nullptr;
    }
    SDL_Rect usable{0, 0, 0, 0};
    // If neither query fills the rectangle it stays zero, the margins below make it negative, and
    // fitScale() answers 1.0.
    if (sdl::api().GetDisplayUsableBounds(0, &usable) != 0) sdl::api().GetDisplayBounds(0, &usable);
    // Leave room for the window manager's title bar and borders.
    const double scale = fitScale(device, usable.w - 16, usable.h - 48);
    // At least one pixel a side, since toDevice() divides by these sizes.
    const int width = std::max(1, static_cast<int>(std::lround(device.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(device.height * scale)));
    SDL_Window* window = sdl::api().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                                 SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
    // No SdlWindow exists yet to clean up, so the video subsystem is released by hand here.
    if (!window) {
        error = std::string("cannot open a window: ") + sdl::api().GetError();
        sdl::api().QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // From here on the destructor releases the window and the subsystem, so the failure path below
    // only has to save SDL's message first.
    auto result = std::unique_ptr<SdlWindow>(new SdlWindow(window, device, width, height, scale));
    if (!result->surface()) {
        error = std::string("cannot draw into the window: ") + sdl::api().GetError();
        return nullptr;
    }
    return result;
}

SdlWindow::SdlWindow(SDL_Window* window, DeviceSize device, int width, int height, double scale)
    : window_(window), device_(device), scale_(scale), scaler_(device.width, device.height, width, height) {}

// The window's surface belongs to SDL and goes with the window; only staging_ is freed here.
SdlWindow::~SdlWindow() {
    if (staging_) sdl::api().FreeSurface(staging_);
    sdl::api().DestroyWindow(window_);
    sdl::api().QuitSubSystem(SDL_INIT_VIDEO);
}

unsigned SdlWindow::id() const { return sdl::api().GetWindowID(window_); }

// After this call a non-null staging_ means that the window's format differs from the picture's
// and drawing goes through it. Call it before looking at staging_.
SDL_Surface* SdlWindow::surface() {
    SDL_Surface* s = sdl::api().GetWindowSurface(window_);
    // A null result after a valid surface counts as a change too, so the borrower is told even
    // when no new surface can be had.
    if (s != fetched_) {
        // The old surface is gone: whoever draws into its pixels must stop before anything
        // else touches them.
        fetched_ = s;
        if (pixelsReplaced_) pixelsReplaced_();
    }
    if (!s) return nullptr;
    const bool direct = s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00ff0000 &&
                        s->format->Gmask == 0x0000ff00 && s->format->Bmask == 0x000000ff;
    if (!direct && !staging_)
        staging_ = sdl::api().CreateRGBSurfaceWithFormat(0, width(), height(), 32, SDL_PIXELFORMAT_ARGB8888);
    // A replaced surface may have the matching format, and then the detour is dropped.
    if (direct && staging_) {
        sdl::api().FreeSurface(staging_);
        staging_ = nullptr;
    }
    return s;
}

std::optional<PixelView> SdlWindow::framePixels() {
    // Fetched before the tests, because this call may create or free staging_ and may call
    // pixelsReplaced_.
    SDL_Surface* s = surface();
    if (!s || staging_ || hasOverlay() || SDL_MUSTLOCK(s) || s->w != device_.width ||
        s->h != device_.height || width() != device_.width || height() != device_.height)
        return std::nullopt;
    return PixelView{static_cast<std::uint8_t*>(s->pixels), s->w, s->h, s->pitch};
}

void SdlWindow::present(const PixelView& device, const std::vector<PixelRect>& changed) {
    SDL_Surface* target = surface();
    if (!target) return;
    // The scaler also holds the window's size, so a new one for another picture size is given the
    // current width() and height() again.
    const bool newSize = device.width != scaler_.srcWidth() || device.height != scaler_.srcHeight();
    if (newSize) scaler_ = AreaScaler(device.width, device.height, width(), height());
    SDL_Surface* drawInto = staging_ ? staging_ : target;
    if (SDL_MUSTLOCK(drawInto)) sdl::api().LockSurface(drawInto);
    PixelView out{static_cast<std::uint8_t*>(drawInto->pixels), drawInto->w, drawInto->h, drawInto->pitch};
    std::vector<SDL_Rect> rects;
    // Frames drawn straight into the window's pixels are already in place.
    const bool inPlace = device.data == out.data && device.stride == out.stride;
    // A frame already in place skips the scaling, but its rectangle is still listed so that it
    // gets shown.
    auto add = [&](PixelRect r) {
        if (r.empty()) return;
        if (!inPlace) scaler_.scale(device, out, r);
        rects.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
    };
    const bool whole = changed.empty() || target != lastSurface_ || newSize;
    lastSurface_ = target;
    if (whole)
        add(PixelRect{0, 0, width(), height()});
    else
        for (const auto& r : changed) add(scaler_.toDestination(r));
    if (SDL_MUSTLOCK(drawInto)) sdl::api().UnlockSurface(drawInto);
    if (rects.empty()) return;
    if (hasOverlay()) {
        const SDL_Rect o{0, overlayY_, overlayWidth_, overlayHeight_};
        // Scaling may have overwritten part of the overlay, so one touched rectangle is enough to
        // repaint all of it and add it to the update.
        bool covered = false;
        for (const auto& r : rects) covered = covered || sdl::api().HasIntersection(&r, &o);
        if (covered) {
            paintOverlay(drawInto);
            rects.push_back(o);
        }
    }
    if (staging_)
        for (auto r : rects) {
            // SDL writes the clipped rectangle back into the destination argument, so it gets a
            // copy.
            SDL_Rect d = r;
            sdl::api().BlitSurface(staging_, &r, target, &d);
        }
    sdl::api().UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    ++frames_;
}

void SdlWindow::paintOverlay(SDL_Surface* into) {
    if (SDL_MUSTLOCK(into)) sdl::api().LockSurface(into);
    // Rows and columns beyond the surface are cut off; source rows still advance by the full
    // overlayWidth_.
    const int rows = std::min(overlayHeight_, into->h - overlayY_);
    const int cols = std::min(overlayWidth_, into->w);
    for (int y = 0; y < rows; ++y)
        std::memcpy(static_cast<std::uint8_t*>(into->pixels) + (overlayY_ + y) * into->pitch,
                    overlay_.data() + static_cast<std::size_t>(y) * overlayWidth_,
                    static_cast<std::size_t>(cols) * 4);
    if (SDL_MUSTLOCK(into)) sdl::api().UnlockSurface(into);
}

void SdlWindow::setOverlay(std::vector<std::uint32_t> pixels, int width, int height, int y) {
    SDL_Surface* target = surface();
    // A buffer shorter than width x height is refused, as paintOverlay() would read past its end.
    if (!target || width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height)
        return;
    overlay_ = std::move(pixels);
    overlayWidth_ = width;
    overlayHeight_ = height;
    // Keeps the overlay inside the window: 150 rows asked for at y = 700 in a window 800 high move
    // up to 650. One taller than the window starts at 0.
    overlayY_ = std::clamp(y, 0, std::max(0, this->height() - height));
    SDL_Surface* drawInto = staging_ ? staging_ : target;
    paintOverlay(drawInto);
    SDL_Rect o{0, overlayY_, overlayWidth_, overlayHeight_};
    if (staging_) {
        SDL_Rect d = o;
        sdl::api().BlitSurface(staging_, &o, target, &d);
    }
    sdl::api().UpdateWindowSurfaceRects(window_, &o, 1);
}

void SdlWindow::clearOverlay(const PixelView& device) {
    if (!hasOverlay()) return;
    const PixelRect area = overlayRect();
    // The size must be zero before present() runs, or it would paint the overlay straight back.
    overlay_.clear();
    overlayWidth_ = overlayHeight_ = 0;
    // Scale the device picture back into the freed rows.
    double x0, y0, x1, y1;
    scaler_.toSource(area.x, area.y, x0, y0);
    scaler_.toSource(area.x + area.w, area.y + area.h, x1, y1);
    // The extra pixel makes up for truncating the start: 10.6 to 20.2 becomes start 10 and width
    // 10 + 1, ending at 21.
    present(device,
            {PixelRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::ceil(x1 - x0)) + 1,
                       static_cast<int>(std::ceil(y1 - y0)) + 1}});
}

void SdlWindow::refresh() {
    if (surface()) sdl::api().UpdateWindowSurface(window_);
}

// In a window half the device's width, 250.5 becomes 501. The clamp keeps a drag that leaves the
// window on the nearest edge pixel.
void SdlWindow::toDevice(double wx, double wy, double& dx, double& dy) const {
    dx = wx * device_.width / width();
    dy = wy * device_.height / height();
    dx = std::clamp(dx, 0.0, static_cast<double>(device_.width - 1));
    dy = std::clamp(dy, 0.0, static_cast<double>(device_.height - 1));
}

}  // namespace shell
