// The engine's real services for one run of the program, built in order and handed to the
// app as an eng::Runtime: the loop on the real clock, the stage at the device's size, the
// renderer, files under the data folder, libcurl, the desktop scanner, local push and the
// system services.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/brightness.h"
#include "engine/curl_http.h"
#include "engine/files.h"
#include "engine/loop.h"
#include "engine/native.h"
#include "engine/picture_decode.h"
#include "engine/push.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/scanner.h"
#include "engine/scene.h"
#include "engine/shared_downloads.h"
#include "engine/stage.h"
#include "engine/system.h"
#include "engine/transition.h"
#include "shell/options.h"

namespace shell {

class Services {
public:
    Services(const Options& options, const std::filesystem::path& dataDir);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Ends the app's scenes (their pages, web views, fields) and everything the loop holds
    // for them (retired objects, timers, posted tasks), while every service they may call
    // as they end is still there. The run calls it before the app itself goes; the
    // destructor calls it again for anything made since.
    void shutdown();

    eng::Runtime& runtime() { return runtime_; }
    eng::Loop& loop() { return loop_; }
    eng::Stage& stage() { return stage_; }
    eng::Renderer& renderer() { return renderer_; }
    eng::System& system() { return system_; }
    eng::DesktopScanner& scanner() { return scanner_; }
    eng::Files& files() { return files_; }
    eng::CurlHttpClient& http() { return http_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::filesystem::path dataDir_;
    eng::PictureLimits pictureLimits_;  // read by the renderer and the scanner below
    eng::SteadyClock clock_;
    eng::Loop loop_;
    eng::Stage stage_;
    eng::Transitions transitions_;
    eng::SceneManager scenes_;
    eng::Native native_;
    eng::Files files_;
    eng::Renderer renderer_;
    eng::CurlHttpClient http_;
    eng::SharedDownloads downloads_;
    eng::DesktopScanner scanner_;
    eng::LocalPushService push_;
    eng::System system_;
    eng::SimulatedBrightness brightness_;
    eng::Runtime runtime_;
};

}  // namespace shell
