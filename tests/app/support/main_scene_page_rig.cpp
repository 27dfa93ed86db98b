/*
 * Gives tests a running member app whose time, HTTP replies and touches they drive themselves. The
 * constructor starts the app on a private data folder, and the requests it sends wait until a test
 * answers or fails them. Swipes and list replies finish with a zero-length loop advance, so work
 * already due runs before the call returns. The text and visibility queries read the stage as it
 * stands and move no time.
 */
#include "main_scene_page_rig.h"

#include "finger.h"

#include <unistd.h>

#include <atomic>

#include "app_fixture.h"
#include "class/myapp.h"

namespace velora::testing {

namespace {

// The process id keeps parallel test processes apart and the counter keeps rigs within one process
// apart. The folder is emptied first because a process id can come round again with leftovers.
std::filesystem::path freshFolder() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("velora-page-rig-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

MainScenePageRig::MainScenePageRig() : TestServices(freshFolder()) {
    Config config;
    config.service_url = "http://service.test";
    config.store_url = "http://store.test";
    config.qr_url = "http://qr.test";
    app = std::make_unique<MemberApp>(runtime, config);
    app->start();  // its version check and picture list stay unanswered
}

// The app goes first, while the stage, loop and files it was started on still exist. The folder is
// removed last, and the error_code overload keeps a failed removal from throwing out of the
// destructor.
MainScenePageRig::~MainScenePageRig() {
    app.reset();
    stage.root().clear();
    loop.advance(1);
    std::error_code ec;
    std::filesystem::remove_all(dataFolder, ec);
}

// The touch is never lifted here. The `testing::` prefix is needed because this member hides the
// free function of the same name.
void MainScenePageRig::touchDown(double x, double y) { testing::touchDown(stage, nextTouch_++, x, y); }

void MainScenePageRig::swipe(double x, double y, double x2, double y2) {
    slide(stage, nextTouch_++, x, y, x2, y2);
    loop.advance(0);
}

void MainScenePageRig::tapNode(const eng::Node& node) {
    const eng::Rect box = node.contentBounds();
    tap(box.centerX(), box.centerY());
}

void MainScenePageRig::putPicture(const std::string& name, eng::BaseDir dir) {
    files.write(name, dir, smallPngBytes());
}

const eng::FakeRequest* MainScenePageRig::pendingService(const std::string& service) {
    return http.findService(service, true);
}

// Walks the pending requests from newest to oldest, so with two open calls for one module the
// later one is answered and the earlier stays pending.
bool MainScenePageRig::answerImageList(const std::string& module, const nlohmann::json& reply) {
    const auto pending = http.pendingRequests();
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        if (const auto* r = *it; r->field("service") == "GetImageUrl" && r->field("module") == module) {
            bool ok = http.answerJson(r->id, reply);
            loop.advance(0);
            return ok;
        }
    return false;
}

bool MainScenePageRig::failImageList(const std::string& module) {
    const auto pending = http.pendingRequests();
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        if (const auto* r = *it; r->field("service") == "GetImageUrl" && r->field("module") == module) {
            bool ok = http.fail(r->id);
            ++failed_;
            loop.advance(0);
            return ok;
        }
    return false;
}

std::vector<std::string> MainScenePageRig::visibleTexts() const {
    std::vector<std::string> out;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.node->kind() == eng::NodeKind::Text && !v.bounds.empty() && v.alpha > 0)
            out.push_back(static_cast<const eng::Text*>(v.node)->text());
    });
    return out;
}

bool MainScenePageRig::seen(const eng::Node& node) const {
    bool found = false;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        // Matches by address, so another node with the same name or text does not count.
        if (v.node == &node && !v.bounds.empty() && v.alpha > 0) found = true;
    });
    return found;
}

}  // namespace velora::testing
