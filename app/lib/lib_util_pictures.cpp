// The picture helpers of lib_util: the member's round picture, cached downloads, fitting.
#include <sstream>

#include "class/pages/motion.h"
#include "engine/console.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/runtime.h"
#include "engine/shared_downloads.h"
#include "engine/stage.h"
#include "lib/lib_util.h"

namespace velora {

namespace {

constexpr double kAvatarSize = 100;
constexpr const char* kPlaceholder = "assets/avatar-sample.jpg";
constexpr eng::Millis kFadeMillis = 400;

// Default stream formatting drops trailing zeros, so 100.0 prints as "100" where std::to_string
// would give "100.000000".
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// An empty name or a runtime without a files service counts as "not there", which sends
// loadImageAndCache to the placeholder or to a download.
bool inDocuments(eng::Runtime& runtime, const std::string& fileName) {
    return runtime.files && !fileName.empty() && runtime.files->exists(fileName, eng::BaseDir::Documents);
}

// Adds the image before fitting it, because its natural size is read through the tree it belongs
// to. The returned pointer refers to a child of `parent`.
eng::Image* showFitted(eng::Group& parent, const std::string& file, eng::BaseDir dir, double x, double y,
                       double width, double height) {
    auto* image = parent.add<eng::Image>(file, dir);
    fitImage(width, height, *image);
    image->setPosition(x, y);
    return image;
}

}  // namespace

bool fitImage(double W, double H, eng::Image& picture) {
    eng::console::print("Width Height to fit WxH = " + number(W) + " : " + number(H));
    const auto natural = picture.naturalSize();
    // With W = H = 100, a 400 x 200 picture becomes 200 x 100. When no natural size is available
    // the picture is set to exactly W x H, whatever its proportions.
    const FitSize fit = natural ? fitSize(natural->width, natural->height, W, H) : FitSize{W, H};
    picture.setSize(fit.width, fit.height);
    return true;
}

// The radius is 50, taken from kAvatarSize and not from the picture, so callers fit the picture to
// the avatar's size themselves.
void addAvatarMask(eng::Node& picture) {
    // The mask picture is twice the avatar and applied at half scale: a circle as wide as
    // the avatar.
    picture.setCircleMask(kAvatarSize / 2);
    picture.setPosition(0, 0);
}

void cacheImage(eng::Runtime& runtime, const std::string& address, const std::string& fileName,
                DownloadHandler listener, eng::Guard guard) {
    eng::console::print("Download file " + address);
    // Without a download service the call ends here and the listener never hears of it, neither as
    // an end nor as an error.
    if (!runtime.downloads) return;
    eng::HttpRequest request;
    request.method = "GET";
    request.url = address;
    runtime.downloads->download(
        std::move(request), fileName, eng::BaseDir::Documents,
        [listener](const eng::DownloadEvent& e) {
            if (listener) listener(e);
        },
        guard);
}

// A null result means that the picture is left to the listener, not that loading failed.
eng::Image* loadImageAndCache(eng::Runtime& runtime, eng::Group& parent, const std::string& address,
                              const std::string& fileName, double x, double y, double width, double height,
                              DownloadHandler listener) {
    eng::console::print("Thumb Name = " + fileName);
    if (address.empty()) {
        if (inDocuments(runtime, fileName))
            return showFitted(parent, fileName, eng::BaseDir::Documents, x, y, width, height);
        return showFitted(parent, kPlaceholder, eng::BaseDir::Resource, x, y, width, height);
    }
    // The check goes by file name alone: a file already stored under this name is shown even if
    // `address` has changed since.
    if (!inDocuments(runtime, fileName)) {
        eng::console::print("Downloading image:" + address);
        if (!listener) {
            eng::Group* group = &parent;
            eng::Runtime* rt = &runtime;
            // Runs after this function has returned, so the texts and numbers are captured by
            // value, and the guard must be asked before the raw `group` pointer is used.
            listener = [group, guard = parent.guard(), rt, fileName, x, y, width,
                        height](const eng::DownloadEvent& e) {
                if (e.phase != eng::DownloadEvent::Phase::Ended || e.isError || !guard.alive()) return;
                auto* image = showFitted(*group, fileName, eng::BaseDir::Documents, x, y, width, height);
                motion::fadeIn(*rt, *image, kFadeMillis);
            };
        }
        cacheImage(runtime, address, fileName, listener, parent.guard());
        return nullptr;
    }
    eng::console::print("loadlocalimg = " + fileName);
    return showFitted(parent, fileName, eng::BaseDir::Documents, x, y, width, height);
}

std::unique_ptr<eng::Group> createAvatar(eng::Runtime& runtime, const std::string& address,
                                         const std::string& fileName, double x, double y) {
    auto group = eng::makeGroupFor(runtime.stage);
    group->setName("avatar");
    group->setPosition(x, y);

    auto* placeholder =
        group->add<eng::Image>(kPlaceholder, eng::BaseDir::Resource, kAvatarSize, kAvatarSize);
    addAvatarMask(*placeholder);

    eng::Group* g = group.get();
    eng::Runtime* rt = &runtime;
    // Used only when a download starts. Progress events are skipped, and a failed download leaves
    // the round placeholder as it is.
    auto done = [g, guard = group->guard(), rt, fileName](const eng::DownloadEvent& e) {
        if (e.phase != eng::DownloadEvent::Phase::Ended) return;
        if (e.isError) {
            eng::console::print("Network error - download failed");
            return;
        }
        if (!guard.alive()) return;
        eng::console::print("loadlocalimg = " + fileName);
        // The ring is added before the picture so that the picture lies above it; at 104 against
        // 100 its edge stays visible.
        g->add<eng::Image>("assets/ring.png", eng::BaseDir::Resource, kAvatarSize + 4, kAvatarSize + 4);
        // Fitted once in the avatar's tree: its natural size comes from that tree's stage.
        auto* picture = g->add<eng::Image>(fileName, eng::BaseDir::Documents);
        fitImage(kAvatarSize, kAvatarSize, *picture);
        addAvatarMask(*picture);
        motion::fadeIn(*rt, *picture, kFadeMillis);
    };
    // A picture returned at once never passes through `done`, so it is masked and brought above
    // the placeholder here. Null means `done` will do this after the download.
    if (eng::Image* picture =
            loadImageAndCache(runtime, *group, address, fileName, 0, 0, kAvatarSize, kAvatarSize, done)) {
        addAvatarMask(*picture);
        group->toFront(picture);
    }
    return group;
}

}  // namespace velora
