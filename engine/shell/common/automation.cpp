/*
 * Registers the script commands that drive and inspect the running app: touches, waits, keyboard,
 * alerts, scanner, back key, push messages and reports. The constructor hands the runner one
 * handler per command; a handler acts on the runtime and returns an Outcome that is done, failed,
 * or a wait with a deadline. Touch commands meet in touch(), which keeps touchStart_ so that a
 * finger put down by one command can be lifted or cancelled by a later one. Handlers capture this,
 * so the object must stay in place for as long as the runner can call them.
 */
#include "shell/automation.h"

#include <cmath>

#include "engine/back_key.h"
#include "engine/console.h"
#include "engine/json_decode.h"
#include "engine/loop.h"
#include "engine/native.h"
#include "engine/push.h"
#include "engine/scanner.h"
#include "engine/scene.h"
#include "engine/stage.h"
#include "engine/system.h"
#include "shell/screen_query.h"

namespace shell {

namespace {
constexpr eng::Millis kDefaultWaitFor = 5000;
constexpr eng::Millis kDefaultSwipe = 300;
constexpr int kAutomationTouch = 0;  // the same finger as the mouse

// JSON quoting escapes quotes, backslashes and line breaks, so a failure message stays on one line
// and shows where the text starts and ends.
std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }

// Reads args[first] and args[first + 1] without a bounds check, so the caller must know that both
// are there. One bad number voids the whole point.
std::optional<eng::Point> pointArgs(const Command& c, std::size_t first) {
    auto x = parseNumber(c.args[first]);
    auto y = parseNumber(c.args[first + 1]);
    if (!x || !y) return std::nullopt;
    return eng::Point{*x, *y};
}
}  // namespace

Automation::Automation(eng::Runtime& runtime, ScriptRunner& runner, AutomationHooks hooks)
    : runtime_(runtime), runner_(runner), hooks_(std::move(hooks)) {
    defineTouches();
    defineWaits();
    defineKeyboard();
    defineAlerts();
    defineDevice();
    defineReports();
}

// Null when the runtime has no scanner or one of another type, since dynamic_cast gives null for
// both. Callers have to test it before use.
eng::DesktopScanner* Automation::scanner() const {
    return dynamic_cast<eng::DesktopScanner*>(runtime_.scanner);
}

// Null in the same two cases as scanner(); the push command turns that into a failure.
eng::LocalPushService* Automation::push() const {
    return dynamic_cast<eng::LocalPushService*>(runtime_.push);
}

// phase is the integer value of an eng::TouchPhase. Later events of a touch carry the point where
// it began, taken from touchStart_; with no touch down, the event's own point stands in.
void Automation::touch(int phase, double x, double y) {
    eng::TouchEvent event;
    event.id = kAutomationTouch;
    event.phase = static_cast<eng::TouchPhase>(phase);
    event.x = x;
    event.y = y;
    const eng::Point start = touchStart_.value_or(eng::Point{x, y});
    event.xStart = event.phase == eng::TouchPhase::Began ? x : start.x;
    event.yStart = event.phase == eng::TouchPhase::Began ? y : start.y;
    if (event.phase == eng::TouchPhase::Began) touchStart_ = eng::Point{x, y};
    if (event.phase == eng::TouchPhase::Ended || event.phase == eng::TouchPhase::Cancelled)
        touchStart_.reset();
    // touchStart_ is brought up to date before the event goes out, so a touch sent from inside the
    // event's handling would find the right state.
    runtime_.stage->touch(event);
}

// A finger left down by an earlier down command is cancelled first, at the point where it began,
// because the same touch id would otherwise begin twice without an end.
void Automation::tapAt(double x, double y) {
    if (touchStart_) touch(static_cast<int>(eng::TouchPhase::Cancelled), touchStart_->x, touchStart_->y);
    touch(static_cast<int>(eng::TouchPhase::Began), x, y);
    touch(static_cast<int>(eng::TouchPhase::Ended), x, y);
}

void Automation::defineTouches() {
    runner_.define("tap", 1, 2, "tap TEXT | tap X Y", [this](const Command& c) {
        // The argument count alone picks the form, so a text with a space in it has to reach this
        // handler as one argument.
        if (c.args.size() == 2) {
            auto p = pointArgs(c, 0);
            if (!p) return Outcome::fail("tap X Y wants two numbers");
            tapAt(p->x, p->y);
            return Outcome::done();
        }
        auto found = findText(*runtime_.stage, c.args[0]);
        if (!found) return Outcome::fail("no visible object shows " + quoted(c.args[0]));
        const auto centre = found->center();
        tapAt(centre.x, centre.y);
        return Outcome::done();
    });
    runner_.define("tapimage", 1, 1, "tapimage NAME", [this](const Command& c) {
        auto found = findImage(*runtime_.stage, c.args[0]);
        if (!found) return Outcome::fail("no visible image file ends with " + quoted(c.args[0]));
        const auto centre = found->center();
        tapAt(centre.x, centre.y);
        return Outcome::done();
    });
    runner_.define("down", 2, 2, "down X Y", [this](const Command& c) {
        auto p = pointArgs(c, 0);
        if (!p) return Outcome::fail("down X Y wants two numbers");
        if (touchStart_) touch(static_cast<int>(eng::TouchPhase::Cancelled), touchStart_->x, touchStart_->y);
        // The finger stays down when the command ends: touchStart_ keeps it for a later up, or for
        // the next touch command to cancel.
        touch(static_cast<int>(eng::TouchPhase::Began), p->x, p->y);
        return Outcome::done();
    });
    runner_.define("up", 2, 2, "up X Y", [this](const Command& c) {
        auto p = pointArgs(c, 0);
        if (!p) return Outcome::fail("up X Y wants two numbers");
        if (!touchStart_) return Outcome::fail("no touch is down (use down X Y first)");
        // A finger that lifts away from its start moves there first, so the app sees the travel.
        // After down 10 10, up 10 50 sends Moved and Ended at (10, 50), while up 10 10 sends only
        // Ended.
        if (touchStart_->x != p->x || touchStart_->y != p->y)
            touch(static_cast<int>(eng::TouchPhase::Moved), p->x, p->y);
        touch(static_cast<int>(eng::TouchPhase::Ended), p->x, p->y);
        return Outcome::done();
    });
    runner_.define("swipe", 4, 5, "swipe X1 Y1 X2 Y2 [MS]", [this](const Command& c) {
        auto from = pointArgs(c, 0);
        auto to = pointArgs(c, 2);
        // An absent time means the default, while one that cannot be parsed leaves ms empty and
        // fails the command just below.
        auto ms = c.args.size() == 5 ? parseMillis(c.args[4]) : std::optional<eng::Millis>(kDefaultSwipe);
        if (!from || !to || !ms) return Outcome::fail("swipe wants four numbers and an optional time in ms");
        if (touchStart_) touch(static_cast<int>(eng::TouchPhase::Cancelled), touchStart_->x, touchStart_->y);
        touch(static_cast<int>(eng::TouchPhase::Began), from->x, from->y);
        // A finger moves once a frame; the last step ends the touch where it should.
        const int steps =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(*ms) / eng::kFrameMillis)));
        // A time of 0 gives one step and 0 / 1 = 0, raised to 1 here, so even that swipe moves and
        // ends in a single step.
        const eng::Millis period = std::max<eng::Millis>(1, *ms / steps);
        // Shared because the timer steps and the wait condition both live on after this handler
        // returns, and neither owns the other.
        auto done = std::make_shared<bool>(false);
        runtime_.loop->every(
            period, steps,
            [this, from = *from, to = *to, steps, done](int i) {
                // With 4 steps from x = 100 to x = 300, step 1 gives f = 0.25 and x = 150, and
                // step 4 gives f = 1 and x = 300.
                const double f = static_cast<double>(i) / steps;
                const double x = from.x + (to.x - from.x) * f, y = from.y + (to.y - from.y) * f;
                touch(static_cast<int>(eng::TouchPhase::Moved), x, y);
                // The flag is set after Ended has gone out, so the script goes on only once the
                // app has been handed the release.
                if (i == steps) {
                    touch(static_cast<int>(eng::TouchPhase::Ended), x, y);
                    *done = true;
                }
            },
            lifetime_.guard());
        // The deadline only guards against a stopped clock; the last step ends the wait.
        return Outcome::waitUntil(
            runtime_.loop->now() + *ms + 1000, [done] { return *done; }, "the swipe did not finish");
    });
}

void Automation::defineWaits() {
    runner_.define("wait", 1, 1, "wait MS", [this](const Command& c) {
        auto ms = parseMillis(c.args[0]);
        if (!ms) return Outcome::fail("wait wants a time in ms");
        // There is no condition to test here, only a deadline.
        return Outcome::waitUntil(runtime_.loop->now() + *ms, nullptr, "");
    });
    // Captured by value in both handlers below, as they are called after defineWaits has returned.
    // A bad number gives no value, which the handler reports.
    auto timeoutOf = [](const Command& c) {
        return c.args.size() == 2 ? parseMillis(c.args[1]) : std::optional<eng::Millis>(kDefaultWaitFor);
    };
    runner_.define("waitfor", 1, 2, "waitfor TEXT [MS]", [this, timeoutOf](const Command& c) {
        auto ms = timeoutOf(c);
        if (!ms) return Outcome::fail("the time must be a whole number of ms");
        // The condition is tested after this handler returns, so it holds its own copy of the text
        // and looks at the stage afresh each time.
        const std::string text = c.args[0];
        return Outcome::waitUntil(
            runtime_.loop->now() + *ms, [this, text] { return showsText(*runtime_.stage, text); },
            "no visible text shows " + quoted(text) + " after " + std::to_string(*ms) + " ms");
    });
    // Text that was never shown counts as gone, so a script that must see it first needs a waitfor
    // before this.
    runner_.define("waitgone", 1, 2, "waitgone TEXT [MS]", [this, timeoutOf](const Command& c) {
        auto ms = timeoutOf(c);
        if (!ms) return Outcome::fail("the time must be a whole number of ms");
        const std::string text = c.args[0];
        return Outcome::waitUntil(
            runtime_.loop->now() + *ms, [this, text] { return !showsText(*runtime_.stage, text); },
            quoted(text) + " is still shown after " + std::to_string(*ms) + " ms");
    });
}

void Automation::defineDevice() {
    runner_.define("scan", 1, 1, "scan TEXT", [this](const Command& c) {
        auto* s = scanner();
        // A missing scanner and a closed one get the same message; the null test has to come
        // first.
        if (!s || !s->answer(c.args[0])) return Outcome::fail("the scanner is not open");
        return Outcome::done();
    });
    runner_.define("scancancel", 0, 0, "scancancel", [this](const Command&) {
        auto* s = scanner();
        if (!s || !s->cancel()) return Outcome::fail("the scanner is not open");
        return Outcome::done();
    });
    runner_.define("scanimage", 1, 1, "scanimage FILE", [this](const Command& c) {
        auto* s = scanner();
        if (!s || !s->isOpen()) return Outcome::fail("the scanner is not open");
        // With the error code, a path that cannot be examined counts as no file instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(c.args[0], ec))
            return Outcome::fail("no picture file " + quoted(c.args[0]));
        // The app hears whatever the decoder found, a code or "notfound".
        s->answerImage(c.args[0]);
        return Outcome::done();
    });
    runner_.define("back", 0, 0, "back", [this](const Command&) {
        // The hook runs only when pressBackKey returns false. The command succeeds either way,
        // even with no hook set.
        if (!eng::pressBackKey(runtime_) && hooks_.unhandledBack) hooks_.unhandledBack();
        return Outcome::done();
    });
    // The whole body is checked before deliver is called, so a bad one delivers nothing.
    runner_.define("push", 1, 1, "push JSON", [this](const Command& c) {
        auto* service = push();
        if (!service) return Outcome::fail("push notifications are not available");
        auto decoded = eng::decodeJson(c.args[0]);
        if (!decoded.value) return Outcome::fail("push wants a JSON object (" + decoded.problem + ")");
        if (!decoded.value->is_object()) return Outcome::fail("push wants a JSON object");
        nlohmann::json& body = *decoded.value;
        auto message = body.find("message");
        if (message == body.end() || !message->is_string())
            return Outcome::fail("push wants \"message\" as a string");
        // Stays empty both when the key is absent and when it is null:
        // {"message":"hi","data":null} is delivered without data and with active = true.
        std::optional<nlohmann::json> data;
        if (auto d = body.find("data"); d != body.end() && !d->is_null()) {
            if (!d->is_object()) return Outcome::fail("push \"data\" must be an object");
            data = *d;
        }
        bool active = true;
        // Unlike data, an explicit null is refused here, because it is not a boolean.
        if (auto a = body.find("active"); a != body.end()) {
            if (!a->is_boolean()) return Outcome::fail("push \"active\" must be true or false");
            active = a->get<bool>();
        }
        service->deliver(message->get<std::string>(), std::move(data), active);
        return Outcome::done();
    });
}

void Automation::defineReports() {
    runner_.define("state", 0, 0, "state", [this](const Command&) {
        // dump() without an indent writes the JSON on a single line, so the word after the @ marks
        // one whole report.
        eng::console::print("@state " + state().dump());
        return Outcome::done();
    });
    runner_.define("dump", 0, 0, "dump", [this](const Command&) {
        // The first dump() is this class's own method, the second turns its JSON into text.
        eng::console::print("@dump " + dump().dump());
        return Outcome::done();
    });
    runner_.define("screenshot", 1, 1, "screenshot FILE", [this](const Command& c) {
        if (!hooks_.screenshot) return Outcome::fail("screenshots are not available");
        // The hook reports success as an empty string and failure as the text to show.
        const std::string error = hooks_.screenshot(c.args[0]);
        if (!error.empty()) return Outcome::fail(error);
        return Outcome::done();
    });
    runner_.define("frames", 1, 2, "frames begin | frames end LABEL", [this](const Command& c) {
        if (!hooks_.framesBegin || !hooks_.framesEnd)
            return Outcome::fail("the frame recorder is off (VELORA_FRAMES=1 turns it on)");
        if (c.args[0] == "begin" && c.args.size() == 1) {
            hooks_.framesBegin();
            return Outcome::done();
        }
        // A begin with a label and an end without one both land here, as does any other word.
        if (c.args[0] != "end" || c.args.size() != 2) return Outcome::fail("frames begin | frames end LABEL");
        auto line = hooks_.framesEnd(c.args[1]);
        if (!line) return Outcome::fail("frames end without frames begin");
        eng::console::print(*line);
        return Outcome::done();
    });
    runner_.define("quit", 0, 0, "quit", [this](const Command&) {
        // The runner stops even when there is no quit hook to call.
        runner_.stop();
        if (hooks_.quit) hooks_.quit();
        return Outcome::done();
    });
}

void Automation::defineKeyboard() {
    runner_.define("focus", 1, 1, "focus TEXT", [this](const Command& c) {
        auto found = findField(*runtime_.stage, c.args[0]);
        if (!found) return Outcome::fail("no visible field shows " + quoted(c.args[0]));
        // The search hands out const nodes, but the focus needs a field that can change. The
        // static_cast relies on findField matching text fields only.
        auto* field = const_cast<eng::TextField*>(static_cast<const eng::TextField*>(found->node));
        if (!field->editable()) return Outcome::fail("the field " + quoted(c.args[0]) + " cannot be edited");
        runtime_.native->setKeyboardFocus(field);
        return Outcome::done();
    });
    // Acts on whichever field has the focus. Old text is erased one deleteBackward at a time; the
    // counter starts at the text's size plus one, 4 for "abc", so the loop ends even if the field
    // never becomes empty, and it stops early when a delete is refused.
    runner_.define("type", 1, 1, "type TEXT", [this](const Command& c) {
        auto& native = *runtime_.native;
        eng::TextField* field = native.keyboardFocus();
        // Text meant for a password field stays off the console: with no field focused
        // (a focus that failed just before, say) it may well have been meant for one.
        if (!field)
            return Outcome::failHidingArguments("no field has the keyboard focus (use focus TEXT first)");
        // Replaces the text as a member would: erase what is there, then type.
        for (std::size_t guard = field->text().size() + 1; !field->text().empty() && guard > 0; --guard)
            if (!native.deleteBackward()) break;
        // An empty argument only clears the field; going on to typeText could turn that into a
        // failure.
        if (c.args[0].empty()) return Outcome::done();
        if (!native.typeText(c.args[0])) {
            // The ordinary message repeats the typed text, which must not happen for a password
            // field.
            if (field->secure()) return Outcome::failHidingArguments("the field took none of the text");
            return Outcome::fail("the field took none of " + quoted(c.args[0]));
        }
        return Outcome::done();
    });
    runner_.define("submit", 0, 0, "submit", [this](const Command&) {
        if (!runtime_.native->submit()) return Outcome::fail("no field has the keyboard focus");
        return Outcome::done();
    });
}

void Automation::defineAlerts() {
    runner_.define("alert", 0, 0, "alert", [this](const Command&) {
        // Stays JSON null when no alert is shown, so the report reads @alert null and the command
        // still succeeds.
        nlohmann::ordered_json out = nullptr;
        if (auto top = runtime_.native->topAlert()) {
            out = nlohmann::ordered_json::object();
            out["title"] = top->title;
            out["message"] = top->message;
            out["buttons"] = top->buttons;
        }
        eng::console::print("@alert " + out.dump());
        return Outcome::done();
    });
    runner_.define("alertpress", 1, 1, "alertpress LABEL", [this](const Command& c) {
        auto& native = *runtime_.native;
        // Read before the press, to tell a missing alert from an unknown label and to list the
        // buttons in the failure.
        auto top = native.topAlert();
        if (!top) return Outcome::fail("no alert is shown");
        if (!native.pressAlertButton(c.args[0]))
            return Outcome::fail("the alert has no button " + quoted(c.args[0]) + "; its buttons are " +
                                 nlohmann::json(top->buttons).dump());
        return Outcome::done();
    });
}

// A missing native or scanner reads as false instead of failing. The ordered JSON keeps the keys
// in the order they are set here.
nlohmann::ordered_json Automation::state() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["scene"] = sceneName();
    out["page"] = pageId();
    out["alert"] = runtime_.native && runtime_.native->topAlert().has_value();
    auto* s = scanner();
    out["scanner"] = s && s->isOpen();
    out["keyboard"] = runtime_.native && runtime_.native->keyboardVisible();
    return out;
}

// A missing scenes object and an empty current name both give JSON null, so a report never shows
// an empty scene name.
nlohmann::json Automation::sceneName() const {
    if (!runtime_.scenes) return nullptr;
    const std::string name = runtime_.scenes->currentName();
    if (name.empty()) return nullptr;
    return name;
}

// currentPage is a callback that may be unset and may give no page; both end in JSON null.
nlohmann::json Automation::pageId() const {
    if (runtime_.currentPage)
        if (auto page = runtime_.currentPage()) return *page;
    return nullptr;
}

nlohmann::ordered_json Automation::dump() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["scene"] = sceneName();
    out["page"] = pageId();
    // The result is local, so its lists can be moved out. Only the three named keys are passed on,
    // so a further list from dumpScreen would have to be added here to show up.
    auto screen = dumpScreen(*runtime_.stage);
    for (const char* key : {"texts", "images", "fields"}) out[key] = std::move(screen[key]);
    return out;
}

}  // namespace shell
