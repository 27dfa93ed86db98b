/*
 * Runs the member app on fake services and lets a test act on it. The launch helpers answer the
 * start-up calls and move the manual clock on to a known scene; after that, calls wait in the fake
 * HTTP client until a test answers them by service name. Lookups walk the visible nodes of the
 * stage, while taps and swipes go in by position and then run the loop for 1 ms.
 */
#include "app_fixture.h"

#include "finger.h"

#include <cairo.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

namespace velora::testing {

// The process id separates test programs running side by side, and the counter separates folders
// within one program. A folder left by an earlier process with the same id is removed first, so
// the result starts empty.
std::filesystem::path freshDataFolder(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("velora-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The folder is copied into the base, not moved, because ownsFolder tests it again afterwards.
// Only a folder made here is owned; one passed in survives the fixture, so a later fixture can
// start from its data.
AppFixture::AppFixture(std::string platform, std::filesystem::path folder)
    : TestServices(folder.empty() ? freshDataFolder("app") : folder, std::move(platform)),
      ownsFolder(folder.empty()) {
    config.service_url = "http://service.test";
    config.store_url = "http://store.test";
    config.qr_url = "http://qr.test";
}

AppFixture::AppFixture(Started) : AppFixture() { launch(); }

// The app goes first, then the nodes left on the stage, and the last loop step runs while the
// services in the base class still exist. The error code keeps a failed removal from throwing out
// of the destructor.
AppFixture::~AppFixture() {
    app.reset();
    stage.root().clear();
    loop.advance(1);
    if (ownsFolder) {
        std::error_code ec;
        std::filesystem::remove_all(dataFolder, ec);
    }
}

void AppFixture::launch() {
    app = std::make_shared<MemberApp>(runtime, config);
    app->start();
}

void AppFixture::launchToTitle() {
    launch();
    reply("GetImageUrl", nlohmann::json::array());
    reply("CheckVersion", {{"status", "success"}, {"Staus", 1}});
}

void AppFixture::launchToLogin(const nlohmann::json& introReply) {
    launchToTitle();
    // 3600 ms in one step: the 1000 ms change to the title, then two spans of 1300. The intro list
    // must have been requested by then, since reply only answers a call that is already pending.
    advance(1000 + 1300 + 1300);
    reply("GetImageUrl", introReply);
    advance(1);
}

eng::Group* AppFixture::sceneView(const std::string& name) {
    eng::Scene* s = scenes.find(name);
    return s ? &s->view() : nullptr;
}

eng::Group* AppFixture::liftedForm(const std::string& scene) {
    eng::Group* view = sceneView(scene);
    if (!view) return nullptr;
    for (const auto& child : view->children())
        if (child->name() == "form") return static_cast<eng::Group*>(child.get());
    return nullptr;
}

void AppFixture::launchWithSession(const std::string& memberId, const std::string& name,
                                   const std::string& cusType, const std::string& oldId) {
    // The values are written before the launch, so the app finds them in its database when it
    // starts.
    store("first_load", "true");
    store("member_id", memberId);
    store("member_name", name);
    store("member_CusType", cusType);
    store("member_oid", oldId);
    store("member_token", "123456");
    launchToTitle();
    advance(1000 + 300 + 300);
}

const eng::FakeRequest* AppFixture::pending(const std::string& service) const {
    for (const auto* r : http.pendingRequests())
        if (!r->isDownload && r->field("service") == service) return r;
    return nullptr;
}

bool AppFixture::reply(const std::string& service, const nlohmann::json& value) {
    const auto* r = pending(service);
    if (!r || !http.answerJson(r->id, value)) return false;
    loop.finishAside();  // a long list is read on the helper thread
    return true;
}

bool AppFixture::replyText(const std::string& service, const std::string& body, int status) {
    const auto* r = pending(service);
    if (!r || !http.answer(r->id, body, status)) return false;
    loop.finishAside();  // a long list is read on the helper thread
    return true;
}

bool AppFixture::failNetwork(const std::string& service) {
    const auto* r = pending(service);
    return r && http.fail(r->id);
}

// Uses a connection of its own to data.db and closes it before returning, so it works with or
// without a running app.
void AppFixture::store(const std::string& key, const std::string& value) {
    Db db;
    db.connect(files.directory(eng::BaseDir::Documents) / "data.db");
    db.SET_DATA(key, value);
    db.closeDB();
}

std::vector<std::string> AppFixture::visibleTexts() const {
    std::vector<std::string> out;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.node->kind() == eng::NodeKind::Text && !v.bounds.empty())
            out.push_back(static_cast<const eng::Text*>(v.node)->text());
    });
    return out;
}

bool AppFixture::showsText(const std::string& text) const {
    for (const auto& t : visibleTexts())
        if (t == text) return true;
    return false;
}

std::vector<const eng::Image*> AppFixture::visibleImages(const std::string& name) const {
    std::vector<const eng::Image*> out;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.node->kind() != eng::NodeKind::Image || v.bounds.empty()) return;
        const auto* image = static_cast<const eng::Image*>(v.node);
        const std::string& f = image->file();
        // The size test comes first because the unsigned subtraction would wrap for a file name
        // shorter than the one sought. For "a/101-proimg.png" and "101-proimg.png" the comparison
        // starts at 16 - 14 = 2.
        if (f.size() >= name.size() && f.compare(f.size() - name.size(), name.size(), name) == 0)
            out.push_back(image);
    });
    return out;
}

eng::TextField* AppFixture::field(const std::string& placeholder) const {
    const eng::Node* found = nullptr;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.node->kind() == eng::NodeKind::TextField &&
            static_cast<const eng::TextField*>(v.node)->placeholder() == placeholder)
            found = v.node;
    });
    return const_cast<eng::TextField*>(static_cast<const eng::TextField*>(found));
}

// Later matches overwrite earlier ones, so the last node visited wins. The touch goes to a
// position, not to the node: true means that it was sent, not that anything reacted.
bool AppFixture::tap(const std::string& label) {
    std::optional<eng::Rect> box;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.bounds.empty()) return;
        if (v.node->kind() == eng::NodeKind::Text && static_cast<const eng::Text*>(v.node)->text() == label)
            box = v.bounds;
        if (v.node->kind() == eng::NodeKind::TextField) {
            const auto* f = static_cast<const eng::TextField*>(v.node);
            if (f->placeholder() == label || (!f->text().empty() && f->text() == label)) box = v.bounds;
        }
    });
    if (!box) return false;
    tapAt(box->centerX(), box->centerY());
    return true;
}

void AppFixture::swipe(double x, double y, double x2, double y2) {
    slide(stage, nextTouch_++, x, y, x2, y2);
    loop.advance(1);
}

// Focus is set directly, without a touch. Empty text still moves the focus and counts as success.
bool AppFixture::typeInto(const std::string& placeholder, const std::string& text) {
    eng::TextField* f = field(placeholder);
    if (!f) return false;
    native.setKeyboardFocus(f);
    return text.empty() || native.typeText(text);
}

void AppFixture::putPicture(const std::string& name, eng::BaseDir dir) {
    files.write(name, dir, smallPngBytes());
}

// The qualifier is needed because this method hides the free function of the same name. The loop
// is not advanced and the touch stays down.
void AppFixture::touchDown(double x, double y) { testing::touchDown(stage, nextTouch_++, x, y); }

void AppFixture::tapNode(const eng::Node& node) {
    const eng::Rect box = node.contentBounds();
    tapAt(box.centerX(), box.centerY());
}

bool AppFixture::seen(const eng::Node& node) const {
    bool found = false;
    stage.forEachVisible([&](const eng::VisibleNode& v) {
        if (v.node == &node && !v.bounds.empty() && v.alpha > 0) found = true;
    });
    return found;
}

const eng::FakeRequest* AppFixture::pendingService(const std::string& service) const {
    return http.findService(service, true);
}

bool AppFixture::answerImageList(const std::string& module, const nlohmann::json& reply) {
    const auto pending = http.pendingRequests();
    // Walking backwards finds the newest call for this module. Advancing by 0 lets work that is
    // already due run without moving the clock.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        if (const auto* r = *it; r->field("service") == "GetImageUrl" && r->field("module") == module) {
            bool ok = http.answerJson(r->id, reply);
            loop.advance(0);
            return ok;
        }
    return false;
}

bool AppFixture::failImageList(const std::string& module) {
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

std::string smallPngBytes() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            // Cairo may deliver the picture in several pieces, so each is appended; the explicit
            // length keeps zero bytes inside the data.
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

bool AppFixture::keepsOnThePhone(const std::string& text) const {
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty walk, and the answer is
    // false. Files are compared as raw bytes, so only text stored unbroken and unencoded is found.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder, ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace velora::testing
