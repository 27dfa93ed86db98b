// A page-level rig for the main scene's pages: a manual-clock loop, a stage with
// transitions and scenes, a fresh data folder and the fake HTTP client wired into one
// eng::Runtime, and the member app started on it — plus the few actions tests take on
// pages (touch, tap, answer a GetImageUrl list, put a picture into the picture cache).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "class/db.h"
#include "engine/console.h"
#include "engine/fake_http.h"
#include "engine/files.h"
#include "engine/loop.h"
#include "engine/native.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/shared_downloads.h"
#include "engine/stage.h"
#include "engine/system.h"
#include "engine/transition.h"
#include "lib/lib_api.h"
#include "member_app.h"
#include "test_services.h"

namespace velora::testing {

class MainScenePageRig : public eng::test::TestServices {
public:
    MainScenePageRig();
    ~MainScenePageRig();

    // Runs the loop for `ms` of manual time (replies, timers, transitions that fall due).
    void advance(eng::Millis ms) { loop.advance(ms); }

    // A touch that begins at (x, y) and ends at (x2, y2), with one move between.
    void swipe(double x, double y, double x2, double y2);
    void touchDown(double x, double y);
    void tap(double x, double y) { swipe(x, y, x, y); }
    // Taps the centre of a node's canvas box.
    void tapNode(const eng::Node& node);

    // Writes a picture file into the picture cache (the temporary directory).
    void putPicture(const std::string& name, eng::BaseDir dir = eng::BaseDir::Temporary);
    // Answers the latest pending GetImageUrl call for `module`; false when there is none.
    bool answerImageList(const std::string& module, const nlohmann::json& reply);
    bool failImageList(const std::string& module);
    const eng::FakeRequest* pendingService(const std::string& service);

    // Visible texts on the stage (cut to the canvas and clipping containers).
    std::vector<std::string> visibleTexts() const;
    // Whether a visible node's box on the canvas has width and height (is seen at all).
    bool seen(const eng::Node& node) const;

    eng::console::Capture console;
    std::unique_ptr<MemberApp> app;

    Api& api() { return app->api(); }
    Db& db() { return app->db(); }
    // Service calls answered so far with the local failure record.
    std::size_t failedCalls() const { return failed_; }

private:
    int nextTouch_ = 1;
    std::size_t failed_ = 0;
};

}  // namespace velora::testing
