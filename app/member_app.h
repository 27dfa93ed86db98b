// The member app on its runtime: owns the configuration, the local database and the
// web-service client, registers the scenes and runs the start-up sequence. Scenes and
// pages reach everything the app has through it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "class/db.h"
#include "config.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "lib/code_brightness.h"
#include "lib/lib_api.h"

namespace eng {
class Loop;
class Stage;
class Files;
class System;
class Transitions;
}  // namespace eng

namespace velora {

// The names the scenes are registered under.
namespace scene {
inline constexpr const char* title = "title";
inline constexpr const char* version = "version";
inline constexpr const char* offline = "offline";
inline constexpr const char* offline_card = "offline_card";
inline constexpr const char* logout = "logout";
inline constexpr const char* sclogin = "sclogin";
inline constexpr const char* home = "view.home";
inline constexpr const char* register_ = "register";
inline constexpr const char* register_signup = "register_signup";
inline constexpr const char* forgot_password = "forgot_password";
}  // namespace scene

class MemberApp {
public:
    MemberApp(eng::Runtime& runtime, Config config);
    ~MemberApp();
    MemberApp(const MemberApp&) = delete;
    MemberApp& operator=(const MemberApp&) = delete;

    // The start-up sequence, steps 1 to 9; runs once.
    void start();

    eng::Runtime& runtime() { return runtime_; }
    eng::Loop& loop();
    eng::Stage& stage();
    eng::SceneManager& scenes();
    eng::Files& files();
    eng::System& system();
    eng::Transitions& transitions();
    const Config& config() const { return config_; }
    Db& db() { return db_; }
    Api& api() { return *api_; }
    // Pages and scenes that show a code for a scanner hold the screen at full brightness.
    CodeBrightness& codeBrightness() { return *codeBrightness_; }
    eng::Guard guard() const { return lifetime_.guard(); }

    // Goes to a registered scene; the scene manager's rules apply (the last request wins).
    void gotoScene(const std::string& name, eng::SceneEffect effect, long long timeMs);

    // Native pieces every screen uses. Button indexes passed to the listener count from 1.
    // Once a call has failed at the network level (the offline scene), alerts are not shown.
    void alert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               std::function<void(int button)> listener = {});
    void hideActivityIndicator();
    void showActivityIndicator();
    void setStatusBarHidden(bool hidden);
    void clearKeyboardFocus();

    // The push handler given to the push service.
    void DidReceiveRemoteNotification(const std::string& message,
                                      const std::optional<nlohmann::json>& additionalData, bool wasActive);

private:
    void registerScenes();
    void downloadStartupPictures(const ApiReply& reply);
    void onVersionReply(const ApiReply& reply);
    bool onBackKey();

    eng::Runtime& runtime_;
    Config config_;
    Db db_;
    std::unique_ptr<Api> api_;
    std::unique_ptr<CodeBrightness> codeBrightness_;
    bool started_ = false;
    bool wentOffline_ = false;  // a service call has failed at the network level
    eng::Lifetime lifetime_;
};

}  // namespace velora
