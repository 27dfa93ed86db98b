/*
 * Runs the app inside an SDL window. Each pass of Impl::run() sleeps until an event, a ready
 * descriptor or the loop's next deadline, turns the SDL events into touches, keys and panel
 * actions, lets the loop do its work, and then draws and presents what changed. The scanner panel
 * follows the scanner's state through syncPanel() and takes the keyboard and the mouse presses on
 * it while it is shown. The renderer draws either into the window's own pixels or into its own
 * memory; drawnInto remembers which, and has to be reset before the window's memory goes away.
 */
#include "shell/window_front_end.h"

#include <ctime>
#include <functional>

#include "sdl_library.h"

#include "engine/back_key.h"
#include "engine/console.h"
#include "engine/native.h"
#include "engine/scanner.h"
#include "engine/system.h"
#include "fd_waiter.h"
#include "keyboard_input.h"
#include "scanner_panel.h"
#include "shell/sdl_window.h"
#include "shell/session_recorder.h"

namespace shell {

// The raw pointers are borrowed: WindowFrontEnd::run() sets them before Impl::run() starts, and
// the methods below rely on all but `recorder` being set.
struct WindowFrontEnd::Impl {
    std::unique_ptr<SdlWindow> window;
    DeviceSize device;
    Services* services = nullptr;
    const RunSwitches* switches = nullptr;
    FrameCounter* frames = nullptr;
    SessionRecorder* recorder = nullptr;  // --record
    std::unique_ptr<ScannerPanel> panel;
    bool panelChanged = false;
    bool mouseDown = false;
    bool inPanel = false;  // the mouse press began on the scanner panel
    eng::Point touchStart;

    // PixelView holds a pointer to writable bytes, hence the cast; the window takes this view as
    // its source picture.
    PixelView deviceView() const {
        auto& r = services->renderer();
        return {const_cast<std::uint8_t*>(r.pixels()), r.pixelWidth(), r.pixelHeight(), r.stride()};
    }

    // The half pixel aims at the middle of the clicked pixel. With a 1000 pixel wide device in a
    // 500 pixel window and a canvas 500 units wide, x = 100 becomes 100.5, then device pixel 201,
    // then 100.5 units.
    eng::Point toCanvas(int wx, int wy) const {
        double dx = 0, dy = 0;
        window->toDevice(wx + 0.5, wy + 0.5, dx, dy);
        const auto& stage = services->stage();
        return {dx * stage.canvasWidth() / device.width, dy * stage.canvasHeight() / device.height};
    }

    // The mouse is a single finger, so the id is fixed. The start point is stored before the event
    // is built, so a Began event has equal start and current positions, and later phases repeat
    // that start.
    void touch(eng::TouchPhase phase, int wx, int wy) {
        const eng::Point p = toCanvas(wx, wy);
        if (recorder) {
            // Told before the app hears of it: what the touch lands on is looked at first.
            if (phase == eng::TouchPhase::Began) recorder->touchBegan(p);
            if (phase == eng::TouchPhase::Moved) recorder->touchMoved(p);
            if (phase == eng::TouchPhase::Ended) recorder->touchEnded(p);
        }
        if (phase == eng::TouchPhase::Began) touchStart = p;
        eng::TouchEvent event;
        event.id = 0;
        event.phase = phase;
        event.x = p.x;
        event.y = p.y;
        event.xStart = touchStart.x;
        event.yStart = touchStart.y;
        services->stage().touch(event);
    }

    // Testing the row is enough, because showPanel() places the panel across the window's full
    // width and down to its bottom edge.
    bool overPanel(int wy) const { return window->hasOverlay() && wy >= window->overlayRect().y; }

    // The name is precise to a second, so two screenshots taken within the same second share one
    // file name.
    void screenshot() {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        const auto file = services->dataDir() / (std::string("screenshot-") + stamp + ".png");
        if (services->renderer().saveScreenshot(file))
            eng::console::print("screenshot saved: " + file.string());
    }

    // A key for the app's focused field, told to the recorder around its delivery.
    void toField(const std::function<void()>& deliver) {
        // The recorder calls `deliver` itself because it needs the field's text from after the
        // edit.
        if (recorder)
            recorder->typing(deliver);
        else
            deliver();
    }
    void record(const std::string& line) {
        if (recorder) recorder->act(line);
    }

    void back() {
        record("back");
        if (!eng::pressBackKey(services->runtime())) {
            // Nobody took the back key: like a phone, the app closes.
            services->system().notifyExit();
            services->loop().quit();
        }
    }

    // ---- the scanner panel ----
    void syncPanel() {
        // Opens or closes the panel only where it disagrees with the scanner, so calling this
        // again without a change does nothing.
        auto& scanner = services->scanner();
        if (scanner.isOpen() && !panel) {
            // The panel is painted over the window's pixels: the frames go back to the
            // renderer's own first, drawn whole by the next frame.
            leaveWindowPixels();
            panel = std::make_unique<ScannerPanel>(window->width());
            panel->open(scanner.options() ? scanner.options()->title : std::string());
            showPanel();
        } else if (!scanner.isOpen() && panel) {
            // Once the overlay is gone, framePixels() can lend out the window's pixels again, and
            // the next drawFrame() asks for them.
            panel.reset();
            window->clearOverlay(deviceView());
        }
    }
    void showPanel() {
        if (panel)
            window->setOverlay(panel->draw(), panel->width(), panel->height(),
                               window->height() - panel->height());
    }
    // An input that is refused returns early with a message and leaves the scanner open; the other
    // actions answer or cancel the scan and then bring the panel in line. Callers make sure that
    // the panel exists.
    void panelAction(ScannerPanel::Action action) {
        auto& scanner = services->scanner();
        switch (action) {
            case ScannerPanel::Action::None:
                return;
            case ScannerPanel::Action::Scan:
                if (panel->text().empty()) {
                    panel->setMessage("type or paste the code first");
                    showPanel();
                    return;
                }
                record("scan " + SessionRecorder::quoted(panel->text()));
                // The listener set in run() only raises a flag, so the panel, and with it the text
                // passed here, is not destroyed by a change notice during the call.
                scanner.answer(panel->text());
                break;
            case ScannerPanel::Action::Decode: {
                // With an error code the check does not throw; a path that cannot be examined
                // counts as no picture file.
                std::error_code ec;
                if (!std::filesystem::is_regular_file(panel->text(), ec)) {
                    panel->setMessage("no picture file at that path");
                    showPanel();
                    return;
                }
                record("scanimage " + SessionRecorder::quoted(panel->text()));
                scanner.answerImage(panel->text());
                break;
            }
            case ScannerPanel::Action::Cancel:
                record("scancancel");
                scanner.cancel();
                break;
        }
        // Closes the panel now instead of at the next pass. The flag raised by the scanner leads
        // to one more call, which is harmless.
        syncPanel();
    }

    // ---- events ----
    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                services->system().notifyExit();
                services->loop().quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) window->refresh();
                // SDL follows the closing of the last window with SDL_QUIT, but run() stops taking
                // events once the loop is told to quit, so the exit is not announced a second
                // time.
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    services->system().notifyExit();
                    services->loop().quit();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Other buttons are ignored, and so is a second press while one is held, which
                // would start a new touch before the first has ended.
                if (e.button.button != SDL_BUTTON_LEFT || mouseDown) break;
                mouseDown = true;
                // Where the press began decides for the whole gesture: a drag from the screen onto
                // the panel stays a touch, and one that starts on the panel never reaches the app.
                inPanel = overPanel(e.button.y);
                if (inPanel) break;
                touch(eng::TouchPhase::Began, e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown && !inPanel) touch(eng::TouchPhase::Moved, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
                mouseDown = false;
                if (inPanel) {
                    // The release must also be on the panel, so sliding off it abandons the click.
                    // The panel may have closed since the press, hence the null test. Its
                    // coordinates count from its own top: row 700 with the panel at 650 is row 50.
                    if (panel && overPanel(e.button.y))
                        panelAction(panel->click(e.button.x, e.button.y - window->overlayRect().y));
                    break;
                }
                touch(eng::TouchPhase::Ended, e.button.x, e.button.y);
                break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    if (panel) {
                        record("scanimage " + SessionRecorder::quoted(e.drop.file));
                        services->scanner().answerImage(e.drop.file);
                        syncPanel();
                    }
                    // SDL leaves the dropped path to the receiver to free, even when no panel is
                    // open and the drop is ignored.
                    sdl::api().free(e.drop.file);
                }
                break;
            case SDL_TEXTINPUT:
                if (panel) {
                    panel->type(e.text.text);
                    showPanel();
                } else {
                    toField([&] { keyboardType(services->runtime(), e.text.text); });
                }
                break;
            case SDL_KEYDOWN:
                key(e.key.keysym);
                break;
            default:
                break;
        }
    }

    // Only keys with a special meaning are handled here; ordinary characters arrive as
    // SDL_TEXTINPUT. While the panel is open it gets Escape, Backspace, Return and paste instead
    // of the app.
    void key(const SDL_Keysym& k) {
        const bool ctrl = (k.mod & KMOD_CTRL) != 0;
        if (k.sym == SDLK_F12) {
            screenshot();
        } else if (k.sym == SDLK_ESCAPE || k.sym == SDLK_AC_BACK) {
            if (panel)
                panelAction(ScannerPanel::Action::Cancel);
            else
                back();
        } else if (k.sym == SDLK_BACKSPACE) {
            if (panel) {
                panel->backspace();
                showPanel();
            } else {
                toField([&] { keyboardBackspace(services->runtime()); });
            }
        } else if (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) {
            if (panel) {
                panelAction(ScannerPanel::Action::Scan);
            } else {
                // Return with no field focused goes nowhere, and `submit` would fail there.
                if (services->runtime().native && services->runtime().native->keyboardFocus())
                    record("submit");
                keyboardSubmit(services->runtime());
            }
        } else if (ctrl && k.sym == SDLK_v && sdl::api().HasClipboardText()) {
            // The text is a copy that the caller must free. The lambda below captures the pointer
            // by reference, so the copy is freed only after toField() has returned.
            char* text = sdl::api().GetClipboardText();
            if (text) {
                if (panel) {
                    panel->type(text);
                    showPanel();
                } else {
                    toField([&] { keyboardType(services->runtime(), text); });
                }
                sdl::api().free(text);
            }
        }
    }

    // At the device's own size the frames are drawn straight into the window's pixels, so
    // showing one copies nothing; while the scanner panel covers part of the window, and
    // whenever the window replaced its pixels, into the renderer's own.
    std::uint8_t* drawnInto = nullptr;
    // framePixels() may find a replaced surface and call leaveWindowPixels() through the callback,
    // which clears drawnInto. The comparison therefore comes after it, and a new surface is handed
    // to the renderer even if its memory has the old address.
    void drawIntoWindow() {
        const auto pixels = window->framePixels();
        std::uint8_t* want = pixels ? pixels->data : nullptr;
        if (want == drawnInto) return;
        drawnInto = want;
        if (pixels)
            services->renderer().drawInto(pixels->data, pixels->width, pixels->height, pixels->stride);
        else
            services->renderer().drawInto(nullptr, 0, 0, 0);
    }
    // Also the window's callback for replaced pixels, so it can run in the middle of a present or
    // refresh; when nothing is borrowed it does nothing.
    void leaveWindowPixels() {
        if (!drawnInto) return;
        drawnInto = nullptr;
        services->renderer().drawInto(nullptr, 0, 0, 0);
    }

    // The target is settled before rendering, since the surface may have changed since the last
    // frame.
    void drawFrame() {
        drawIntoWindow();
        // This local is the frame timing recorder and hides the member of the same name, which
        // records the session.
        FrameRecorder* recorder = frames->recorder;
        auto rects = services->renderer().renderFrame();
        if (recorder) recorder->renderDone();
        // This return is needed for more than speed: present() takes an empty list to mean the
        // whole picture.
        if (rects.empty()) {
            if (recorder) recorder->presentDone(false);
            return;
        }
        std::vector<PixelRect> changed;
        changed.reserve(rects.size());
        for (const auto& r : rects) changed.push_back({r.x, r.y, r.width, r.height});
        window->present(deviceView(), changed);
        if (recorder) recorder->presentDone(true);
        frames->count();
        if (switches->exitAfterFirstFrame) services->loop().quit();
    }

    void run() {
        auto& loop = services->loop();
        // A private event type for waking up. handle() ignores it, because ending the sleep is all
        // it is for.
        const std::uint32_t wakeEvent = sdl::api().RegisterEvents(1);
        FdWaiter waiter(wakeEvent);
        // Only notes the change; the panel and the window are updated later, outside the scanner's
        // own call.
        services->scanner().setChangeListener([this] { panelChanged = true; });
        sdl::api().StartTextInput();
        // Frames are drawn at the size the window shows them (the device's when it fits).
        services->renderer().setOutputSize(window->width(), window->height());
        // Set before the first drawIntoWindow(), so the window's pixels are never lent without a
        // way to call them back.
        window->onPixelsReplaced([this] { leaveWindowPixels(); });
        drawIntoWindow();
        // The first frame shows the whole screen.
        services->renderer().renderAll();
        window->present(deviceView(), {});
        frames->count();
        if (switches->exitAfterFirstFrame) loop.quit();
        std::vector<pollfd> fds;
        while (!loop.quitRequested()) {
            if (frames->recorder) frames->recorder->passBegins();
            fds.clear();
            const eng::Millis wait = loop.prepareWait(kLongestSleep, fds);
            // Has to follow prepareWait(), which fills in the descriptors, and precede the sleep,
            // which they could not interrupt otherwise.
            waiter.arm(fds);
            SDL_Event e;
            // A timeout returns 0 and goes straight on to the loop. After an event the rest of the
            // queue is drained, so a burst of mouse moves costs one frame and not one each.
            if (sdl::api().WaitEventTimeout(&e, static_cast<int>(wait))) {
                handle(e);
                while (!loop.quitRequested() && sdl::api().PollEvent(&e)) handle(e);
            }
            // The thread must have stopped polling before runOnce(), whose callbacks may close or
            // replace the descriptors.
            waiter.disarm();
            if (loop.quitRequested()) break;
            loop.runOnce();
            if (recorder) recorder->pass();
            // Checked after runOnce(), where the app may open or close the scanner, and before the
            // frame is drawn. The flag is cleared first so that a change raised during syncPanel()
            // is kept for the next pass.
            if (panelChanged) {
                panelChanged = false;
                syncPanel();
            }
            if (frames->recorder) frames->recorder->loopDone();
            drawFrame();
        }
        sdl::api().StopTextInput();
        // The listener refers to this object, while the scanner belongs to the services and can
        // live longer.
        services->scanner().setChangeListener(nullptr);
        // The window goes after the renderer's last frame: nothing draws into it from now on.
        window->onPixelsReplaced(nullptr);
        // Without this the renderer would keep a pointer into memory that goes away with the
        // window.
        leaveWindowPixels();
    }
};

// Only the window and the device size are set here; the services come with run(), so no event can
// be handled before that.
std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(DeviceSize device, const std::string& title,
                                                     std::string& error) {
    auto window = SdlWindow::open(device, title, error);
    if (!window) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->window = std::move(window);
    impl->device = device;
    return std::unique_ptr<WindowFrontEnd>(new WindowFrontEnd(std::move(impl)));
}

WindowFrontEnd::WindowFrontEnd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
WindowFrontEnd::~WindowFrontEnd() = default;

// Keeps the addresses of the arguments, which therefore have to outlive the call; `recorder` may
// be null.
void WindowFrontEnd::run(Services& services, const RunSwitches& switches, FrameCounter& frames,
                         SessionRecorder* recorder) {
    impl_->services = &services;
    impl_->recorder = recorder;
    impl_->switches = &switches;
    impl_->frames = &frames;
    impl_->run();
}

}  // namespace shell
