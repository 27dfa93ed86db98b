#include "shell/program.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cairo.h>

#include "engine/console.h"
#include "shell/automation.h"
#include "shell/fd_sources.h"
#include "shell/front_end.h"
#include "shell/script_runner.h"
#include "shell/services.h"
#include "shell/session_recorder.h"
#include "shell/window_front_end.h"

namespace shell {

namespace {
// Unset, empty and "0" mean off. Any other value means on, even "false".
bool envOn(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

void complain(const std::string& text) { std::fprintf(stderr, "velora: %s\n", text.c_str()); }

// Returns an empty string on success and a message otherwise. An error from creating the folder is
// not reported by itself; the result of the write decides.
std::string saveScreenshot(eng::Renderer& renderer, const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!renderer.saveScreenshot(file)) return "cannot write the screenshot " + file.string();
    return {};
}
}  // namespace

namespace {
OwnedPicture captureScreen(eng::Renderer& renderer) {
    cairo_surface_t* frame = renderer.captureScreen();
    cairo_surface_flush(frame);
    OwnedPicture picture;
    picture.width = cairo_image_surface_get_width(frame);
    picture.height = cairo_image_surface_get_height(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    const unsigned char* data = cairo_image_surface_get_data(frame);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; data && y < picture.height; ++y)
        std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width, data + y * stride,
                    static_cast<std::size_t>(picture.width) * 4);
    cairo_surface_destroy(frame);
    return picture;
}
}  // namespace

namespace {
struct StartupSteps {
    double loaded = 0, windowOpen = 0, servicesMade = 0, appLaunched = 0;
};
}  // namespace

// The values are given by position, so their order must match the fields of RunSwitches.
RunSwitches RunSwitches::fromEnvironment() {
    return {envOn("VELORA_STATS"), envOn("VELORA_EXIT_AFTER_FIRST_FRAME")};
}

namespace {
// Frame-sized surfaces (layers, resampled pictures, Cairo's groups) come and go: with a fixed
// threshold each comes from its own mapping and goes back to the system when freed, where
// glibc's sliding one would soon serve them from the heap and keep the peak for good.
void tuneAllocator() {
    // A 1080 x 1920 surface at 4 bytes a pixel takes 8,294,400 bytes, far above this 256 KiB
    // threshold, while small objects stay on the heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    // The few helper threads (name lookups) need no arena of their own.
    mallopt(M_ARENA_MAX, 2);
}
}  // namespace

int runProgram(int argc, char** argv, const AppEntry& app) {
    const auto started = std::chrono::steady_clock::now();
    // The process's CPU time at each step of the start (the first: loading the program and
    // its libraries), for the start-up line of VELORA_STATS.
    StartupSteps startup;
    startup.loaded = processCpuMillis();
    tuneAllocator();
    auto parsed = parseOptions(argc, argv);
    if (!parsed.ok()) {
        complain(parsed.error);
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (options.printDictionary) {
        if (!app.printDictionary) {
            complain("this program has no dictionary");
            return 2;
        }
        app.printDictionary();
        return 0;
    }
    const auto switches = RunSwitches::fromEnvironment();

    const std::filesystem::path dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec || !std::filesystem::is_directory(dataDir)) {
        complain("cannot use the data folder " + dataDir.string() + ": " +
                 (ec ? ec.message() : "not a folder"));
        return 2;
    }

    int scriptFd = -1;
    if (options.script) {
        if (*options.script == "-") {
            scriptFd = STDIN_FILENO;
        } else {
            scriptFd = ::open(options.script->c_str(), O_RDONLY | O_CLOEXEC);
            if (scriptFd < 0) {
                complain("cannot read the script " + *options.script + ": " + std::strerror(errno));
                return 2;
            }
        }
    }
    struct FdCloser {
        int fd;
        ~FdCloser() {
            if (fd > STDERR_FILENO) ::close(fd);
        }
    } closeScript{scriptFd};

    // The window first: without a display there is nothing else to set up.
    std::unique_ptr<WindowFrontEnd> window;
    if (!options.headless) {
        std::string error;
        window = WindowFrontEnd::open(options.device, app.title, error);
        if (!window) {
            complain(error + "\nno display to show the app in; run with --headless to go without a window");
            return 2;
        }
    }

    startup.windowOpen = processCpuMillis();
    Services services(options, dataDir);
    startup.servicesMade = processCpuMillis();
    const std::unique_ptr<FrameRecorder> recorder = FrameRecorder::fromEnvironment();
    auto& loop = services.loop();

    std::unique_ptr<ScriptRunner> runner;
    std::unique_ptr<Automation> automation;
    std::unique_ptr<FdReader> scriptInput;
    if (scriptFd >= 0) {
        runner = std::make_unique<ScriptRunner>(loop);
        AutomationHooks hooks;
        hooks.screenshot = [&services](const std::filesystem::path& file) {
            return saveScreenshot(services.renderer(), file);
        };
        hooks.quit = [&loop] { loop.quit(); };
        hooks.requestsInFlight = [&services] { return services.http().active(); };
        hooks.captureScreen = [&services] { return captureScreen(services.renderer()); };
        hooks.updateReferences = options.updateReferences;
        if (recorder) {
            hooks.framesBegin = [&recorder] { recorder->beginPhase(); };
            hooks.framesEnd = [&recorder](const std::string& label) { return recorder->endPhase(label); };
        }
        hooks.unhandledBack = [&services, &loop] {
            // As on a phone: the back key with nobody to take it closes the app.
            services.system().notifyExit();
            loop.quit();
        };
        automation = std::make_unique<Automation>(services.runtime(), *runner, std::move(hooks));
        const bool headless = options.headless;
        runner->onFinished([&loop, headless] {
            if (headless) loop.quit();  // a window stays open for the tester
        });
        ScriptRunner* r = runner.get();
        scriptInput = std::make_unique<FdReader>(
            scriptFd, [r](std::string_view bytes) { r->feed(bytes); }, [r] { r->finish(); });
        loop.addSource(scriptInput.get());
    }

    // Ctrl-C and `kill` end the program as closing the window does, in both front ends: the
    // app's exit steps run (its database is closed) and the loop stops.
    int endedBySignal = 0;
    SignalSource signals([&services, &loop, &endedBySignal](int signal) {
        if (!endedBySignal) endedBySignal = signal;
        services.system().notifyExit();
        loop.quit();
    });
    loop.addSource(&signals);
    services.system().setExitRequestHandler([&loop] { loop.quit(); });

    // --record: the session in the window as a script, from the app's first moment.
    std::unique_ptr<SessionRecorder> session;
    if (!options.record.empty()) {
        const std::string size =
            std::to_string(options.device.width) + "x" + std::to_string(options.device.height);
        const std::string device = deviceName(options.device).value_or(size);
        std::string error;
        session = SessionRecorder::open(
            options.record, services.runtime(),
            [&services] { return whatMoves(services.loop(), services.http().active()).has_value(); },
            "# A session recorded in the window (" + size + ", " + options.platform +
                "); it replays with\n#   velora --headless --device " + device + " --platform " +
                options.platform + " --script " + options.record.filename().string(),
            error);
        if (!session) {
            complain(error);
            return 2;
        }
    }

    std::shared_ptr<void> theApp = app.launch ? app.launch(services.runtime(), options) : nullptr;
    startup.appLaunched = processCpuMillis();

    FrameCounter frames;
    frames.recorder = recorder.get();
    if (window) {
        window->run(services, switches, frames, session.get());
    } else {
        runHeadless(services, switches, frames);
    }
    services.system().notifyExit();
    if (session) session->finish();

    if (switches.stats) {
        auto since = [&](std::chrono::steady_clock::time_point t) {
            return std::chrono::duration<double, std::milli>(t - started).count();
        };
        std::fprintf(
            stderr,
            "velora-stats frames=%ld first-frame-ms=%.1f first-frame-cpu-ms=%.1f run-ms=%.0f cpu-ms=%.1f\n",
            frames.frames, frames.firstFrameAt ? since(*frames.firstFrameAt) : -1.0,
            frames.firstFrameAt ? frames.firstFrameCpuMs : -1.0, since(std::chrono::steady_clock::now()),
            processCpuMillis());
        if (frames.firstFrameAt)
            std::fprintf(
                stderr,
                "velora-startup cpu-ms loading=%.1f window=%.1f services=%.1f app=%.1f first-frame=%.1f\n",
                startup.loaded, startup.windowOpen - startup.loaded,
                startup.servicesMade - startup.windowOpen, startup.appLaunched - startup.servicesMade,
                frames.firstFrameCpuMs - startup.appLaunched);
    }
    if (recorder) std::fprintf(stderr, "%s\n", recorder->summary().c_str());
    if (scriptInput) loop.removeSource(scriptInput.get());
    loop.removeSource(&signals);
    // The app's scenes and pages hold the app and call the services as they end: they go
    // first, then the app, then the services.
    services.shutdown();
    theApp.reset();
    if (endedBySignal) {
        std::fprintf(stderr, "velora: ended by %s\n", endedBySignal == SIGINT ? "SIGINT" : "SIGTERM");
        return 128 + endedBySignal;  // as a shell reports a program a signal stopped
    }
    return runner ? runner->exitStatus() : 0;
}

}  // namespace shell
