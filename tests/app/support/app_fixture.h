// The whole member app on a manual clock, for tests that drive it as a member would: the
// real scenes on a headless stage and native layer, the fake HTTP client, a fresh data
// folder, a recording system (back key, exit, opened addresses) and the local push service.
// Actions find things the way a member sees them: tap by label, type into a field by its
// placeholder, press an alert button by its text, answer a service call by service name.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "class/db.h"
#include "config.h"
#include "engine/console.h"
#include "engine/fake_http.h"
#include "engine/files.h"
#include "engine/loop.h"
#include "engine/native.h"
#include "engine/push.h"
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

// The console is caught before the services start and until they have stopped.
struct ConsoleCatch {
    eng::console::Capture console;
};

class AppFixture : public ConsoleCatch, public eng::test::TestServices {
public:
    // A fresh, empty data folder unless `dataFolder` is given (a "restart" reuses one).
    explicit AppFixture(std::string platform = "android", std::filesystem::path dataFolder = {});
    // The same, started at once (its version check and picture list stay unanswered): the
    // whole app under the main scene's pages.
    enum Started { kStarted };
    explicit AppFixture(Started);
    ~AppFixture();
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    // Runs the start-up sequence.
    void launch();
    // Launch, an empty picture list and a passing version check: the app is going to
    // `title` (its change of 1000 ms has begun; the splash's own wait starts when it ends).
    void launchToTitle();
    // ... and on to the login scene with its form (the "intro" list answered as given).
    void launchToLogin(const nlohmann::json& introReply = nlohmann::json{{"status", "fail"}});
    // A later start with a stored session: straight on to the main scene (its change
    // finished; the main scene's own calls are left pending for the test to answer).
    void launchWithSession(const std::string& memberId = "6100001", const std::string& name = "สมชาย ใจดี",
                           const std::string& cusType = "Member", const std::string& oldId = "12345");

    // ---- time ----
    void advance(eng::Millis ms) { loop.advance(ms); }
    std::string scene() const { return scenes.currentName(); }
    // The display group of a scene that exists (null otherwise): how far a change has
    // moved or faded it.
    eng::Group* sceneView(const std::string& name);
    // The group inside a scene's view that its keyboard lift moves (the view itself is the
    // scene change's to move).
    eng::Group* liftedForm(const std::string& scene);

    // ---- the web service ----
    // The oldest pending call of `service` (null when there is none).
    const eng::FakeRequest* pending(const std::string& service) const;
    // Each answers the oldest pending call of `service`, as a server answering in order
    // would; false when there is none.
    bool reply(const std::string& service, const nlohmann::json& value);
    bool replyText(const std::string& service, const std::string& body, int status = 200);
    bool failNetwork(const std::string& service);
    // The latest pending call of `service` (null when there is none).
    const eng::FakeRequest* pendingService(const std::string& service) const;
    // Each answers the latest pending GetImageUrl call for `module`; false when there is none.
    bool answerImageList(const std::string& module, const nlohmann::json& reply);
    bool failImageList(const std::string& module);
    // Service calls answered so far with the local failure record by failImageList.
    std::size_t failedCalls() const { return failed_; }
    std::size_t sent(const std::string& service) const { return http.countService(service); }
    // Sets a value in the app's database, as a previous run would have left it.
    void store(const std::string& key, const std::string& value);

    // ---- the screen ----
    std::vector<std::string> visibleTexts() const;
    bool showsText(const std::string& text) const;
    // Visible images whose file name ends with `name`.
    std::vector<const eng::Image*> visibleImages(const std::string& name) const;
    bool showsImage(const std::string& name) const { return !visibleImages(name).empty(); }
    // The topmost visible text field with this placeholder.
    eng::TextField* field(const std::string& placeholder) const;

    // A touch that begins and ends at the centre of the topmost visible text (or field
    // placeholder) showing `label`; false when nothing shows it.
    bool tap(const std::string& label);
    void tapAt(double x, double y) { swipe(x, y, x, y); }
    void swipe(double x, double y, double x2, double y2);
    // Only the beginning of a touch at (x, y).
    void touchDown(double x, double y);
    // Taps the centre of a node's canvas box.
    void tapNode(const eng::Node& node);
    // Whether a visible node's box on the canvas has width and height (is seen at all).
    bool seen(const eng::Node& node) const;
    // Gives the field the keyboard focus and types `text` into it, as a member would.
    bool typeInto(const std::string& placeholder, const std::string& text);

    std::optional<eng::AlertInfo> alert() const { return native.topAlert(); }
    bool pressAlert(const std::string& label) { return native.pressAlertButton(label); }

    // Puts a picture file (a small PNG) into the picture cache (the temporary directory), or
    // into `dir`.
    void putPicture(const std::string& name, eng::BaseDir dir = eng::BaseDir::Temporary);
    // True when some file of the data folder (the database and its journal included)
    // holds `text`: what the app keeps on the phone.
    bool keepsOnThePhone(const std::string& text) const;

    bool ownsFolder = true;
    Config config;
    std::shared_ptr<MemberApp> app;

    Api& api() { return app->api(); }
    Db& db() { return app->db(); }

private:
    int nextTouch_ = 1;
    std::size_t failed_ = 0;
};

// A new empty folder under the system's temporary directory.
std::filesystem::path freshDataFolder(const std::string& tag);

// The bytes of a small PNG picture (8 x 8, grey), as the store's pictures are.
std::string smallPngBytes();

}  // namespace velora::testing
