#include "shell/services.h"

#include "engine/image_cache.h"

namespace shell {

namespace {
// A headless run has nobody at the host to show a browser to, and may run on a server or
// in a test: it never starts anything there.
std::unique_ptr<eng::UrlOpener> urlOpenerFor(const Options& options) {
    if (options.headless) return std::make_unique<eng::ConsoleUrlOpener>();
    return std::make_unique<eng::XdgUrlOpener>();
}
}  // namespace

Services::Services(const Options& options, const std::filesystem::path& dataDir)
    : dataDir_(dataDir),
      loop_(clock_),
      stage_(&loop_),
      transitions_(loop_),
      scenes_(loop_, stage_),
      native_(loop_, stage_),
      files_(dataDir),
      renderer_(stage_, eng::directoryResolver(files_.directory(eng::BaseDir::Resource),
                                               files_.directory(eng::BaseDir::Documents),
                                               files_.directory(eng::BaseDir::Caches),
                                               files_.directory(eng::BaseDir::Temporary))),
      http_(loop_, files_),
      downloads_(http_),
      push_(loop_),
      system_(options.platform, urlOpenerFor(options)) {
    stage_.setDevicePixelSize(
        {static_cast<double>(options.device.width), static_cast<double>(options.device.height)});
    // Slides are drawn directly, in the window too: with the pictures on screen kept ready a
    // direct frame costs about what compositing layers does, while a layer's first frame
    // (drawing a whole scene into a frame-sized surface) costs several, and the surfaces
    // would hold 8 MB each at 1080 x 1920.
    renderer_.setLayerBudget(0);
    // A scene's pictures are decoded on a helper thread before its change starts.
    renderer_.images().setDecodeAhead(true);
    renderer_.images().setPictureLimits(&pictureLimits_);
    scanner_.setPictureLimits(&pictureLimits_);
    runtime_.loop = &loop_;
    runtime_.stage = &stage_;
    runtime_.transitions = &transitions_;
    runtime_.scenes = &scenes_;
    runtime_.native = &native_;
    runtime_.http = &http_;
    runtime_.downloads = &downloads_;
    runtime_.files = &files_;
    runtime_.scanner = &scanner_;
    runtime_.push = &push_;
    runtime_.system = &system_;
    runtime_.brightness = &brightness_;
    runtime_.pictureLimits = &pictureLimits_;
}

void Services::shutdown() {
    scenes_.closeAll();
    loop_.shutdown();
}

// The members go in the reverse of their order, so the HTTP client, the files and the
// scanner would go before the loop and the stage that hold what calls them: that is ended
// here first.
Services::~Services() { shutdown(); }

}  // namespace shell
