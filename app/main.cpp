// The start-up sequence: from launch to the version gate, the push handler, the start-up
// picture download and the Android back-key question.
#include <utility>

#include "class/myapp.h"
#include "engine/console.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/loop.h"
#include "engine/native.h"
#include "engine/picture_decode.h"
#include "engine/push.h"
#include "engine/shared_downloads.h"
#include "engine/stage.h"
#include "engine/system.h"
#include "engine/transition.h"
#include "launch.h"
#include "lib/json_read.h"
#include "lib/jvar.h"
#include "member_app.h"
#include "scenes/app_scene.h"
#include "startup_rules.h"
#include "view/home.h"

namespace velora {

MemberApp::MemberApp(eng::Runtime& runtime, Config config)
    : runtime_(runtime),
      config_(std::move(config)),
      codeBrightness_(std::make_unique<CodeBrightness>(runtime.brightness, runtime.system)) {}

MemberApp::~MemberApp() {
    // Scenes hold a reference to the app: they go first. Each name is passed as its own
    // string, never as a reference into the manager's table that the removal frees.
    if (runtime_.scenes) {
        for (const char* name :
             {scene::title, scene::version, scene::offline, scene::offline_card, scene::logout,
              scene::sclogin, scene::home, scene::register_, scene::register_signup, scene::forgot_password})
            runtime_.scenes->removeScene(std::string(name));
    }
    runtime_.currentPage = nullptr;
}

eng::Loop& MemberApp::loop() { return *runtime_.loop; }
eng::Stage& MemberApp::stage() { return *runtime_.stage; }
eng::SceneManager& MemberApp::scenes() { return *runtime_.scenes; }
eng::Files& MemberApp::files() { return *runtime_.files; }
eng::System& MemberApp::system() { return *runtime_.system; }
eng::Transitions& MemberApp::transitions() { return *runtime_.transitions; }

void MemberApp::gotoScene(const std::string& name, eng::SceneEffect effect, long long timeMs) {
    scenes().gotoScene(name, effect, timeMs);
}

void MemberApp::registerScenes() {
    auto& s = scenes();
    auto add = [&](const char* name, std::unique_ptr<eng::Scene> (*make)(MemberApp&)) {
        s.registerScene(name, [this, make] { return make(*this); });
    };
    add(scene::title, makeTitleScene);
    add(scene::version, makeVersionScene);
    add(scene::offline, makeOfflineScene);
    add(scene::offline_card, makeOfflineCardScene);
    add(scene::logout, makeLogoutScene);
    add(scene::sclogin, makeLoginScene);
    add(scene::home, makeHomeScene);
    add(scene::register_, makeRegisterScene);
    add(scene::register_signup, makeRegisterSignupScene);
    add(scene::forgot_password, makeForgotPasswordScene);
}

void MemberApp::start() {
    if (started_) return;
    started_ = true;

    // 1. The virtual screen: 320 x 580 units stretched to the device.
    stage().setCanvasSize({static_cast<double>(conW), static_cast<double>(conH)});

    // 2. The local database, before anything reads a key; closed when the app exits.
    auto dbFile = files().path("data.db", eng::BaseDir::Documents);
    db_.connect(dbFile ? *dbFile : std::filesystem::path(":memory:"));
    system().addExitListener([this] { db_.closeDB(); }, guard());

    // 3. The constants and the shared records.
    myapp = MyApp{};
    jvar = Jvar{};
    writeAppConstants(myapp);
    // The dialogs and the keyboard speak in the app's faces (the "iOS-7 style" of the
    // widgets is the engine's only look).
    if (runtime_.native) runtime_.native->setDialogFonts(myapp.mainFont, myapp.mainFontBold);
    setStatusBarHidden(true);

    // The configured connection limits, before the first request goes out.
    runtime_.http->limitConnections({config_.http_connections, config_.http_connections_per_host});
    // The configured bound on pictures, before the first one is decoded.
    if (runtime_.pictureLimits) runtime_.pictureLimits->maxPixels = config_.picture_max_pixels;
    api_ = std::make_unique<Api>(
        *runtime_.http, config_.serviceEndpoint(),
        Api::Hooks{
            [this] { hideActivityIndicator(); },
            [this] {
                // The first failure leads to the offline scene; a later one must not pull
                // the member off the member card shown from there.
                if (wentOffline_) return;
                wentOffline_ = true;
                gotoScene(scene::offline, eng::SceneEffect::None, 800);
            },
            [this](const std::string& t, const std::string& m, const std::string& b) { alert(t, m, {b}); },
            [this](std::function<void(const Api::Hooks::HandBack&)> work, std::function<void()> done) {
                loop().runAside(std::move(work), std::move(done), guard());
            },
        });
    registerScenes();

    // 4. Push notifications.
    if (runtime_.push) {
        runtime_.push->start(config_.push_app_id, config_.push_project_id,
                             [this, g = guard()](const std::string& message,
                                                 const std::optional<nlohmann::json>& data, bool active) {
                                 if (g.alive()) DidReceiveRemoteNotification(message, data, active);
                             });
    }

    // 5. `isempty` is lib/isempty.h.

    // 6. The start-up picture download.
    api_->GetImageUrl(
        {{"module", ""}}, [this](const ApiReply& r) { downloadStartupPictures(r); }, guard());

    // 7. The Android back key.
    system().addBackListener([this] { return onBackKey(); }, guard());

    // 8. The version gate.
    api_->CheckVersion(
        {{"versions", myapp.version}}, [this](const ApiReply& r) { onVersionReply(r); }, guard());

    // 9. The language.
    if (auto lang = db_.GET_DATA("lang")) {
        myapp.lang = *lang;
    } else {
        db_.SET_DATA("lang", "th");
        myapp.lang = "th";
    }
}

void MemberApp::onVersionReply(const ApiReply& reply) {
    switch (versionOutcome(reply)) {
        case VersionOutcome::Title:
            eng::console::print("Version pass");
            gotoScene(scene::title, eng::SceneEffect::None, 1000);
            break;
        case VersionOutcome::Version:
            // After a network failure the call layer has asked for `offline` already, and
            // that is the true dead end: asking for `version` now would replace it.
            if (!wentOffline_) gotoScene(scene::version, eng::SceneEffect::None, 800);
            break;
        case VersionOutcome::Stay:
            break;
    }
}

void MemberApp::downloadStartupPictures(const ApiReply& reply) {
    if (!reply || jr::statusIs(*reply, "fail") || !reply->is_array()) return;
    for (const auto& record : *reply) {
        auto id = jr::asText(record, "id");
        auto url = jr::text(record, "url");
        if (!id || !url) continue;
        eng::console::print("Download file " + *url);
        eng::HttpRequest req;
        req.url = *url;
        runtime_.downloads->download(
            std::move(req), *id + ".png", eng::BaseDir::Temporary,
            [](const eng::DownloadEvent& e) {
                if (e.phase == eng::DownloadEvent::Phase::Ended && e.isError)
                    eng::console::print(
                        "Network error - download failed: " +
                        (e.errorMessage.empty() ? "HTTP " + std::to_string(e.status) : e.errorMessage));
            },
            guard());
    }
}

bool MemberApp::onBackKey() {
    if (system().platformName() != "android") return false;
    alert("ออกจากโปรแกรม", "คุณต้องการออกจากโปรแกรมหรือไม่ ", {"ใช่", "ไม่"}, [this](int button) {
        if (button != 1) return;
        loop().after(
            1000, [this] { system().requestExit(); }, guard());
    });
    return true;
}

void MemberApp::DidReceiveRemoteNotification(const std::string& message,
                                             const std::optional<nlohmann::json>& data, bool) {
    if (auto spec = pushAlert(message, data)) alert(spec->title, spec->message, {spec->button});
}

std::shared_ptr<MemberApp> launchApp(eng::Runtime& runtime, const LaunchOptions& options) {
    auto app = std::make_shared<MemberApp>(runtime, loadConfig(options.configFile));
    app->start();
    return app;
}

}  // namespace velora
