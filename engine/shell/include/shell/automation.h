// The automation commands (tap, type, waitfor, alert, scan, state, dump, ...) defined on a
// ScriptRunner against the engine's services. The same commands drive the headless mode
// and the desktop window; output lines start with "@".
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/geometry.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "shell/contact_sheet.h"
#include "shell/screen_compare.h"
#include "shell/screen_query.h"
#include "shell/script_runner.h"

namespace eng {
class DesktopScanner;
class LocalPushService;
}  // namespace eng

namespace shell {

struct AutomationHooks {
    // Writes a PNG of the device screen; returns an error text, empty on success.
    std::function<std::string(const std::filesystem::path& file)> screenshot;
    // Ends the program after the script's `quit`.
    std::function<void()> quit;
    // What the Android back key does when no listener of the app handled it.
    std::function<void()> unhandledBack;
    // `frames begin` / `frames end LABEL`: starts a measured phase of the frame recorder, and
    // ends it with its "@frames" line (nullopt: no phase was begun). Unset: the recorder is off.
    std::function<void()> framesBegin;
    std::function<std::optional<std::string>(const std::string& label)> framesEnd;
    // How many requests and downloads are not finished (`waitidle` waits for none). Unset:
    // the runtime's HTTP client is not watched.
    std::function<std::size_t()> requestsInFlight;
    // The device screen as drawn now, at its full size (`compare`).
    std::function<OwnedPicture()> captureScreen;
    // --update-references: `compare` writes the reference instead of comparing with it.
    bool updateReferences = false;
};

// What still goes on in the app (an animation, a timer due within a frame, a request in
// flight), in a few words; nullopt when it is at rest. `waitidle` waits for rest, and
// --record tells the app's motion from the tester's own waits by it.
std::optional<std::string> whatMoves(const eng::Loop& loop, std::size_t requestsInFlight);

class Automation {
public:
    // The runtime's scanner and push service must be the desktop ones for scan/push.
    Automation(eng::Runtime& runtime, ScriptRunner& runner, AutomationHooks hooks);

    // The "@state" object: scene, page, alert, scanner, keyboard.
    nlohmann::ordered_json state() const;
    // The "@dump" object: scene, page, texts, images, fields.
    nlohmann::ordered_json dump() const;
    // What still goes on (an animation, a timer due within a frame, a request in flight), in
    // a few words; nullopt when the app is at rest, as `waitidle` waits for.
    std::optional<std::string> whatMoves() const;

private:
    void defineTouches();
    void defineWaits();
    void defineKeyboard();
    void defineAlerts();
    void defineDevice();
    void defineReports();
    void defineCompare();

    // `type` and `typesecret`: replaces the focused field's text.
    Outcome typeText(const std::string& text, bool secret);
    // A tap at the middle of what `tap TEXT` or `tapimage` found (`what` names it).
    Outcome tapFound(const Found& found, const std::string& what);
    // A whole touch (began, then ended) at a canvas point.
    void tapAt(double x, double y);
    void touch(int phase, double x, double y);
    eng::DesktopScanner* scanner() const;
    eng::LocalPushService* push() const;
    nlohmann::json sceneName() const;
    nlohmann::json pageId() const;

    eng::Runtime& runtime_;
    ScriptRunner& runner_;
    AutomationHooks hooks_;
    std::optional<eng::Point> touchStart_;  // while a `down` waits for its `up`
    std::vector<eng::Rect> masks_;          // `mask X Y W H`, canvas units
    std::vector<SheetEntry> shots_;         // every `screenshot` so far, for `contactsheet`
    eng::Lifetime lifetime_;
};

}  // namespace shell
