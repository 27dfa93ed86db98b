/*
 * Turns script lines into actions on the running engine: each command is registered with the
 * script runner as a handler that checks its arguments, acts through the runtime or a shell hook,
 * and answers with an outcome. Most outcomes are immediate, while the waits and the swipe hand
 * back a condition and a deadline and leave the loop running meanwhile. Touch commands share one
 * finger, whose starting point is remembered from the moment it lands until it ends or is
 * cancelled. Screenshots collect for a later contact sheet, and masks collect for later
 * comparisons. Reports go to the console as lines starting with "@", and failures go back as the
 * outcome's message.
 */
#include "shell/automation.h"

#include <cmath>
#include <cstdlib>

#include "engine/back_key.h"
#include "engine/brightness.h"
#include "engine/console.h"
#include "engine/json_decode.h"
#include "engine/loop.h"
#include "engine/native.h"
#include "engine/push.h"
#include "engine/scanner.h"
#include "engine/scene.h"
#include "engine/stage.h"
#include "engine/system.h"
#include "shell/options.h"
#include "shell/screen_query.h"

namespace shell {

namespace {
// Used by waitidle, waitfor and waitgone when the line names no time.
constexpr eng::Millis kDefaultWaitFor = 5000;
constexpr eng::Millis kDefaultSwipe = 300;
constexpr int kAutomationTouch = 0;  // the same finger as the mouse

// JSON quoting escapes quotes and line breaks, so a text in a message or an "@" line cannot split
// it: a"b comes out as "a\"b".
std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }

// Reads args[first] and args[first + 1] without a bounds check, so a caller must know that both
// exist. Nothing comes back if either is not a number.
std::optional<eng::Point> pointArgs(const Command& c, std::size_t first) {
    auto x = parseNumber(c.args[first]);
    auto y = parseNumber(c.args[first + 1]);
    if (!x || !y) return std::nullopt;
    return eng::Point{*x, *y};
}
}  // namespace

// The handlers registered here capture `this`, so the object must stay at its address for as long
// as the runner may call them.
Automation::Automation(eng::Runtime& runtime, ScriptRunner& runner, AutomationHooks hooks)
    : runtime_(runtime), runner_(runner), hooks_(std::move(hooks)) {
    defineTouches();
    defineWaits();
    defineKeyboard();
    defineAlerts();
    defineDevice();
    defineReports();
    defineCompare();
}

// Null both when the runtime has no scanner and when it has another kind than the desktop one; the
// scan commands report either as a scanner that is not open.
eng::DesktopScanner* Automation::scanner() const {
    return dynamic_cast<eng::DesktopScanner*>(runtime_.scanner);
}

// Null when the service is missing or is not the local one, the only kind that push can deliver
// through.
eng::LocalPushService* Automation::push() const {
    return dynamic_cast<eng::LocalPushService*>(runtime_.push);
}

// Sends one event of the automation finger and keeps touchStart_ in step with it. After a landing
// at (10, 20), a move to (50, 20) reports x 50 with xStart 10, and so does the end. touchStart_
// having a value is what the other commands take to mean that a finger is down.
void Automation::touch(int phase, double x, double y) {
    eng::TouchEvent event;
    event.id = kAutomationTouch;
    event.phase = static_cast<eng::TouchPhase>(phase);
    event.x = x;
    event.y = y;
    // Copied before the reset below, so that an Ended or Cancelled event still carries the point
    // where the touch began.
    const eng::Point start = touchStart_.value_or(eng::Point{x, y});
    event.xStart = event.phase == eng::TouchPhase::Began ? x : start.x;
    event.yStart = event.phase == eng::TouchPhase::Began ? y : start.y;
    if (event.phase == eng::TouchPhase::Began) touchStart_ = eng::Point{x, y};
    if (event.phase == eng::TouchPhase::Ended || event.phase == eng::TouchPhase::Cancelled)
        touchStart_.reset();
    // Comes last: touchStart_ already describes the new situation if something reacting to the
    // event sends another touch.
    runtime_.stage->touch(event);
}

// A finger left down by an earlier command is cancelled first, because the tap uses the same touch
// id and would otherwise begin a touch that had never ended. Both events of the tap follow each
// other with no time between them.
void Automation::tapAt(double x, double y) {
    if (touchStart_) touch(static_cast<int>(eng::TouchPhase::Cancelled), touchStart_->x, touchStart_->y);
    touch(static_cast<int>(eng::TouchPhase::Began), x, y);
    touch(static_cast<int>(eng::TouchPhase::Ended), x, y);
}

// Taps the centre of an object found by text or image; `what` names it in the failure message.
// Taps given as coordinates do not come through here, so they skip the keyboard check.
Outcome Automation::tapFound(const Found& found, const std::string& what) {
    const auto centre = found.center();
    // The on-screen keyboard takes a finger that lands on it: a tap meant for what lies
    // under it (a form that did not lift) would go nowhere, so the line says so instead.
    // (Its own keys, in the native layer's "keyboard" group, are meant to be tapped.)
    const auto* native = runtime_.native;
    // Looks at the node itself and then up through its parents, so a label deep inside a key still
    // counts as part of the keyboard.
    auto onTheKeyboard = [](const eng::Node* node) {
        for (; node; node = node->parent())
            if (node->name() == "keyboard") return true;
        return false;
    };
    // The keyboard covers the bottom of the canvas: on a canvas 800 high with a keyboard of 300, a
    // centre at y 500 or lower on the screen is refused, and one at 499 is tapped.
    if (native && native->keyboardVisible() && !onTheKeyboard(found.node) &&
        centre.y >= runtime_.stage->canvasHeight() - native->keyboardHeight())
        return Outcome::fail(what + " is under the on-screen keyboard");
    tapAt(centre.x, centre.y);
    return Outcome::done();
}

void Automation::defineTouches() {
    runner_.define("tap", 1, 2, "tap TEXT | tap X Y", [this](const Command& c) {
        // The number of arguments picks the form: two are always coordinates, so a text of two
        // words has to arrive as one argument.
        if (c.args.size() == 2) {
            auto p = pointArgs(c, 0);
            if (!p) return Outcome::fail("tap X Y wants two numbers");
            tapAt(p->x, p->y);
            return Outcome::done();
        }
        auto found = findText(*runtime_.stage, c.args[0]);
        if (!found) return Outcome::fail("no visible object shows " + quoted(c.args[0]));
        return tapFound(*found, quoted(c.args[0]));
    });
    runner_.define("tapimage", 1, 1, "tapimage NAME", [this](const Command& c) {
        auto found = findImage(*runtime_.stage, c.args[0]);
        if (!found) return Outcome::fail("no visible image file ends with " + quoted(c.args[0]));
        return tapFound(*found, "the image " + quoted(c.args[0]));
    });
    // Leaves the finger down when it returns. It stays so until up, or until a tap, a swipe or
    // another down cancels it.
    runner_.define("down", 2, 2, "down X Y", [this](const Command& c) {
        auto p = pointArgs(c, 0);
        if (!p) return Outcome::fail("down X Y wants two numbers");
        if (touchStart_) touch(static_cast<int>(eng::TouchPhase::Cancelled), touchStart_->x, touchStart_->y);
        touch(static_cast<int>(eng::TouchPhase::Began), p->x, p->y);
        return Outcome::done();
    });
    runner_.define("up", 2, 2, "up X Y", [this](const Command& c) {
        auto p = pointArgs(c, 0);
        if (!p) return Outcome::fail("up X Y wants two numbers");
        if (!touchStart_) return Outcome::fail("no touch is down (use down X Y first)");
        // The move comes before the end, so whatever follows the drag sees the final position
        // while the touch still lasts. An up at the starting point sends no move and ends as a
        // plain tap.
        if (touchStart_->x != p->x || touchStart_->y != p->y)
            touch(static_cast<int>(eng::TouchPhase::Moved), p->x, p->y);
        touch(static_cast<int>(eng::TouchPhase::Ended), p->x, p->y);
        return Outcome::done();
    });
    runner_.define("swipe", 4, 5, "swipe X1 Y1 X2 Y2 [MS]", [this](const Command& c) {
        auto from = pointArgs(c, 0);
        auto to = pointArgs(c, 2);
        // A missing time becomes the default, while a time that does not parse stays empty and
        // fails the line below.
        auto ms = c.args.size() == 5 ? parseMillis(c.args[4]) : std::optional<eng::Millis>(kDefaultSwipe);
        if (!from || !to || !ms) return Outcome::fail("swipe wants four numbers and an optional time in ms");
        if (touchStart_) touch(static_cast<int>(eng::TouchPhase::Cancelled), touchStart_->x, touchStart_->y);
        touch(static_cast<int>(eng::TouchPhase::Began), from->x, from->y);
        // A finger moves once a frame; the last step ends the touch where it should.
        const int steps =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(*ms) / eng::kFrameMillis)));
        // A time of 0 would give one step and a period of 0; the lower bound keeps the timer at 1
        // ms or more.
        const eng::Millis period = std::max<eng::Millis>(1, *ms / steps);
        // Shared between the timer and the wait condition, since both go on running after this
        // handler and its local variables are gone.
        auto done = std::make_shared<bool>(false);
        runtime_.loop->every(
            period, steps,
            [this, from = *from, to = *to, steps, done](int i) {
                // The position is worked out from the step number instead of being added up, so
                // rounding does not build up: from x 100 to 300 in 10 steps, step 5 is at 200 and
                // step 10 at 300.
                const double f = static_cast<double>(i) / steps;
                const double x = from.x + (to.x - from.x) * f, y = from.y + (to.y - from.y) * f;
                touch(static_cast<int>(eng::TouchPhase::Moved), x, y);
                // The last step has already sent its move to the end point, so the touch ends
                // where it last moved.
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
        // There is no condition to watch, only a deadline to reach.
        return Outcome::waitUntil(runtime_.loop->now() + *ms, nullptr, "");
    });
    // Empty only when a time was given and did not parse. The two handlers below capture it by
    // value because this local is gone by the time they run.
    auto timeoutOf = [](const Command& c) {
        return c.args.size() == 2 ? parseMillis(c.args[1]) : std::optional<eng::Millis>(kDefaultWaitFor);
    };
    runner_.define("waitidle", 0, 1, "waitidle [MS]", [this](const Command& c) {
        auto ms = c.args.empty() ? std::optional<eng::Millis>(kDefaultWaitFor) : parseMillis(c.args[0]);
        if (!ms) return Outcome::fail("the time must be a whole number of ms");
        Outcome wait = Outcome::waitUntil(
            runtime_.loop->now() + *ms, [this] { return !whatMoves(); }, "");
        // The message is composed when the time runs out, not now, so that it names what is moving
        // at that moment. The "?" covers motion that stopped just before the question was asked.
        wait.explainTimeout = [this, ms = *ms] {
            return "still not at rest after " + std::to_string(ms) + " ms: " + whatMoves().value_or("?");
        };
        return wait;
    });
    runner_.define("waitfor", 1, 2, "waitfor TEXT [MS]", [this, timeoutOf](const Command& c) {
        auto ms = timeoutOf(c);
        if (!ms) return Outcome::fail("the time must be a whole number of ms");
        // The condition holds its own copy of the text, because it is checked after this handler
        // has returned.
        const std::string text = c.args[0];
        return Outcome::waitUntil(
            runtime_.loop->now() + *ms, [this, text] { return showsText(*runtime_.stage, text); },
            "no visible text shows " + quoted(text) + " after " + std::to_string(*ms) + " ms");
    });
    // Passes at once when the text is not on the screen yet. To see a message come and go, a
    // script needs waitfor with the same text first.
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
    runner_.define("scan", 1, 2, "scan TEXT [FORMAT]", [this](const Command& c) {
        auto* s = scanner();
        // Without a FORMAT argument the scanner receives an empty format name.
        if (!s || !s->answer(c.args[0], c.args.size() > 1 ? c.args[1] : std::string()))
            return Outcome::fail("the scanner is not open");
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
        std::error_code ec;
        // With the error code passed in, a path that cannot be examined counts as no file instead
        // of throwing.
        if (!std::filesystem::is_regular_file(c.args[0], ec))
            return Outcome::fail("no picture file " + quoted(c.args[0]));
        // The app hears whatever the decoder found, a code or "notfound".
        s->answerImage(c.args[0]);
        return Outcome::done();
    });
    runner_.define("back", 0, 0, "back", [this](const Command&) {
        // The hook runs only when nothing in the engine took the key. The command succeeds in both
        // cases, so a script cannot tell them apart from the outcome.
        if (!eng::pressBackKey(runtime_) && hooks_.unhandledBack) hooks_.unhandledBack();
        return Outcome::done();
    });
    runner_.define("background", 0, 0, "background", [this](const Command&) {
        if (!runtime_.system) return Outcome::fail("the system services are not available");
        runtime_.system->notifyActive(false);
        return Outcome::done();
    });
    runner_.define("foreground", 0, 0, "foreground", [this](const Command&) {
        if (!runtime_.system) return Outcome::fail("the system services are not available");
        runtime_.system->notifyActive(true);
        return Outcome::done();
    });
    // The whole body is checked before anything is delivered, so a bad field never leaves a
    // half-made notification. For example {"message":"Hi","data":{"id":7},"active":false} delivers
    // "Hi" with that data to an app taken as inactive.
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
        std::optional<nlohmann::json> data;
        // A "data" of null counts the same as none at all; any other value that is not an object
        // is refused.
        if (auto d = body.find("data"); d != body.end() && !d->is_null()) {
            if (!d->is_object()) return Outcome::fail("push \"data\" must be an object");
            data = *d;
        }
        // A push is taken to arrive while the app is active unless the body says otherwise. Unlike
        // "data", an "active" of null is an error.
        bool active = true;
        if (auto a = body.find("active"); a != body.end()) {
            if (!a->is_boolean()) return Outcome::fail("push \"active\" must be true or false");
            active = a->get<bool>();
        }
        service->deliver(message->get<std::string>(), std::move(data), active);
        return Outcome::done();
    });
}

// The JSON of state and dump is written without indentation, which keeps each report on one
// console line for whoever reads the output by its "@" prefix.
void Automation::defineReports() {
    runner_.define("state", 0, 0, "state", [this](const Command&) {
        eng::console::print("@state " + state().dump());
        return Outcome::done();
    });
    runner_.define("dump", 0, 0, "dump", [this](const Command&) {
        eng::console::print("@dump " + dump().dump());
        return Outcome::done();
    });
    runner_.define("screenshot", 1, 1, "screenshot FILE", [this](const Command& c) {
        if (!hooks_.screenshot) return Outcome::fail("screenshots are not available");
        // The hook answers with an error text, and an empty one means success. Only a picture that
        // was taken is added to the contact sheet's list.
        const std::string error = hooks_.screenshot(c.args[0]);
        if (!error.empty()) return Outcome::fail(error);
        const auto page = pageId();
        const auto scene = sceneName();
        // The caption is the page id if there is one, else the scene's name, else "(no scene)".
        shots_.push_back({c.args[0], page.is_string()    ? page.get<std::string>()
                                     : scene.is_string() ? scene.get<std::string>()
                                                         : std::string("(no scene)")});
        return Outcome::done();
    });
    runner_.define("contactsheet", 1, 1, "contactsheet FILE", [this](const Command& c) {
        // The list is not emptied afterwards, so a second sheet shows the earlier screenshots
        // again along with the newer ones.
        const std::string error = writeContactSheet(shots_, c.args[0]);
        if (!error.empty()) return Outcome::fail(error);
        eng::console::print("@contactsheet " + quoted(c.args[0]) + " " + std::to_string(shots_.size()) +
                            " screenshots");
        return Outcome::done();
    });
    runner_.define("frames", 1, 2, "frames begin | frames end LABEL", [this](const Command& c) {
        if (!hooks_.framesBegin || !hooks_.framesEnd)
            return Outcome::fail("the frame recorder is off (VELORA_FRAMES=1 turns it on)");
        // "begin" counts only when it stands alone; "frames begin X" and "frames end" without a
        // label both fall through to the usage message.
        if (c.args[0] == "begin" && c.args.size() == 1) {
            hooks_.framesBegin();
            return Outcome::done();
        }
        if (c.args[0] != "end" || c.args.size() != 2) return Outcome::fail("frames begin | frames end LABEL");
        auto line = hooks_.framesEnd(c.args[1]);
        if (!line) return Outcome::fail("frames end without frames begin");
        eng::console::print(*line);
        return Outcome::done();
    });
    runner_.define("quit", 0, 0, "quit", [this](const Command&) {
        // The runner is stopped before the hook is called, and a shell without a quit hook still
        // ends the script.
        runner_.stop();
        if (hooks_.quit) hooks_.quit();
        return Outcome::done();
    });
}

void Automation::defineCompare() {
    // Masks add up from line to line and apply to each later compare until "mask clear".
    runner_.define("mask", 1, 4, "mask X Y W H | mask clear", [this](const Command& c) {
        if (c.args.size() == 1 && c.args[0] == "clear") {
            masks_.clear();
            return Outcome::done();
        }
        if (c.args.size() != 4) return Outcome::fail("mask X Y W H | mask clear");
        auto at = pointArgs(c, 0);
        auto size = pointArgs(c, 2);
        if (!at || !size || size->x <= 0 || size->y <= 0)
            return Outcome::fail("mask wants a box: X Y and a width and height above 0");
        masks_.push_back(eng::Rect{at->x, at->y, size->x, size->y});
        return Outcome::done();
    });
    runner_.define("compare", 1, 2, "compare FILE [TOLERANCE]", [this](const Command& c) {
        if (!hooks_.captureScreen) return Outcome::fail("screen comparison is not available");
        const std::filesystem::path reference = c.args[0];
        double tolerance = 0;
        if (c.args.size() == 2) {
            auto t = parseNumber(c.args[1]);
            if (!t || *t < 0 || *t > 100) return Outcome::fail("the tolerance is a percentage from 0 to 100");
            tolerance = *t;
        }
        OwnedPicture screen = hooks_.captureScreen();
        // In this mode the screen becomes the new reference and nothing is compared: the masks,
        // the tolerance and the size of an older reference play no part.
        if (hooks_.updateReferences) {
            const std::string error = writePng(screen.view(), reference);
            if (!error.empty()) return Outcome::fail(error);
            eng::console::print("@compare " + quoted(reference.string()) + " written");
            return Outcome::done();
        }
        std::string error;
        auto wanted = readPng(reference, error);
        if (!wanted) return Outcome::fail(error + " (--update-references writes it)");
        // Pixels are compared position by position, so pictures of different sizes have no
        // meaningful difference and fail before the comparison.
        if (wanted->width != screen.width || wanted->height != screen.height)
            return Outcome::fail("the reference is " + std::to_string(wanted->width) + "x" +
                                 std::to_string(wanted->height) + ", the screen " +
                                 std::to_string(screen.width) + "x" + std::to_string(screen.height));
        // Masks are given in canvas units; the pictures are device pixels.
        const double sx = screen.width / runtime_.stage->canvasWidth();
        const double sy = screen.height / runtime_.stage->canvasHeight();
        std::vector<PixelRect> masks;
        for (const auto& m : masks_) {
            // Edges are rounded outwards so that a partly covered pixel is masked too. At a scale
            // of 1.5, a mask at x 11 with width 5 spans 16.5 to 24 and becomes pixels from 16, 8
            // wide.
            const int x0 = static_cast<int>(std::floor(m.x * sx)),
                      y0 = static_cast<int>(std::floor(m.y * sy));
            const int x1 = static_cast<int>(std::ceil(m.right() * sx));
            const int y1 = static_cast<int>(std::ceil(m.bottom() * sy));
            masks.push_back({x0, y0, x1 - x0, y1 - y0});
        }
        // Holds the difference picture, at the size of the screen. The width is widened before the
        // multiplication, so the pixel count is not computed in int.
        OwnedPicture picture{
            screen.width, screen.height,
            std::vector<std::uint32_t>(static_cast<std::size_t>(screen.width) * screen.height)};
        const PixelView diffView = picture.view();
        const auto difference = comparePictures(screen.view(), wanted->view(), masks, &diffView);
        const auto diffFile = differencePath(reference);
        std::error_code ec;
        // The difference picture is written for a single differing pixel, even when the tolerance
        // lets the comparison pass.
        if (difference.differing > 0) {
            if (auto problem = writePng(diffView, diffFile); !problem.empty()) return Outcome::fail(problem);
        } else {
            std::filesystem::remove(diffFile, ec);  // no stale picture of an older failure
        }
        char figures[128];
        std::snprintf(figures, sizeof figures, "%ld of %ld pixels differ (%.3f%%)", difference.differing,
                      difference.compared, difference.percent());
        eng::console::print("@compare " + quoted(reference.string()) + " " + figures);
        // A share equal to the tolerance still passes. With the default of 0, one differing pixel
        // is enough to fail.
        if (difference.percent() > tolerance) {
            char allowed[48];
            // %g drops needless zeros: a tolerance of 0.5 reads "0.5%" and one of 2 reads "2%".
            std::snprintf(allowed, sizeof allowed, "%g%%", tolerance);
            return Outcome::fail(std::string(figures) + ", more than the " + allowed + " allowed; see " +
                                 diffFile.string());
        }
        return Outcome::done();
    });
}

// The commands build on each other: focus chooses the field, type and typesecret fill whichever
// field has the focus, and submit acts on it.
void Automation::defineKeyboard() {
    runner_.define("focus", 1, 1, "focus TEXT", [this](const Command& c) {
        auto found = findField(*runtime_.stage, c.args[0]);
        if (!found) return Outcome::fail("no visible field shows " + quoted(c.args[0]));
        // The search hands out const nodes, and focusing needs a mutable field. The downcast is
        // unchecked and relies on findField returning nothing but text fields.
        auto* field = const_cast<eng::TextField*>(static_cast<const eng::TextField*>(found->node));
        if (!field->editable()) return Outcome::fail("the field " + quoted(c.args[0]) + " cannot be edited");
        runtime_.native->setKeyboardFocus(field);
        return Outcome::done();
    });
    runner_.define("type", 1, 1, "type TEXT",
                   [this](const Command& c) { return typeText(c.args[0], false); });
    runner_.define("typesecret", 1, 1, "typesecret NAME", [this](const Command& c) {
        // A password kept out of the script (a recorded session writes it so): the text is
        // the environment variable NAME's, never shown.
        const char* secret = std::getenv(c.args[0].c_str());
        // Only an unset variable fails here. One that is set but empty goes on and just clears the
        // field.
        if (!secret) return Outcome::fail("the environment has no " + c.args[0] + " (the text to type)");
        // The flag keeps the text out of a failure message even when the focused field is not a
        // password field.
        return typeText(secret, true);
    });
    runner_.define("submit", 0, 0, "submit", [this](const Command&) {
        if (!runtime_.native->submit()) return Outcome::fail("no field has the keyboard focus");
        return Outcome::done();
    });
}

// Fills the focused field for both type and typesecret. The erasing loop is bounded by the text's
// length in bytes plus one, so "abc" gets at most four deletions; it also stops as soon as a
// deletion is refused, and a field that refills itself cannot hold it forever.
Outcome Automation::typeText(const std::string& text, bool secret) {
    auto& native = *runtime_.native;
    eng::TextField* field = native.keyboardFocus();
    // Text meant for a password field stays off the console: with no field focused
    // (a focus that failed just before, say) it may well have been meant for one.
    if (!field) return Outcome::failHidingArguments("no field has the keyboard focus (use focus TEXT first)");
    // Replaces the text as a member would: erase what is there, then type.
    for (std::size_t guard = field->text().size() + 1; !field->text().empty() && guard > 0; --guard)
        if (!native.deleteBackward()) break;
    // Typing an empty text is how a script clears a field; it ends here because there is nothing
    // left to type.
    if (text.empty()) return Outcome::done();
    if (!native.typeText(text)) {
        // Either sign of a password is enough to hide the text: the field's own secure setting or
        // the command that supplied it.
        if (field->secure() || secret) return Outcome::failHidingArguments("the field took none of the text");
        return Outcome::fail("the field took none of " + quoted(text));
    }
    return Outcome::done();
}

void Automation::defineAlerts() {
    runner_.define("alert", 0, 0, "alert", [this](const Command&) {
        // Stays null when no alert is up, so the line then reads "@alert null" and the command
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
        // Fetched before the press so that a wrong label can be answered with the buttons that do
        // exist.
        auto top = native.topAlert();
        if (!top) return Outcome::fail("no alert is shown");
        if (!native.pressAlertButton(c.args[0]))
            return Outcome::fail("the alert has no button " + quoted(c.args[0]) + "; its buttons are " +
                                 nlohmann::json(top->buttons).dump());
        return Outcome::done();
    });
}

// A snapshot for scripts, with its keys in the order they are set here. Missing services read as
// false, so "alert" is false both without a native layer and without an alert.
nlohmann::ordered_json Automation::state() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["scene"] = sceneName();
    out["page"] = pageId();
    out["alert"] = runtime_.native && runtime_.native->topAlert().has_value();
    auto* s = scanner();
    out["scanner"] = s && s->isOpen();
    out["keyboard"] = runtime_.native && runtime_.native->keyboardVisible();
    // Without a brightness service the key is left out altogether, instead of being null or false.
    if (runtime_.brightness) {
        nlohmann::ordered_json brightness = nlohmann::ordered_json::object();
        brightness["level"] = runtime_.brightness->level();
        brightness["held"] = runtime_.brightness->held();
        out["brightness"] = std::move(brightness);
    }
    const eng::Size screen = runtime_.stage->devicePixelSize();
    const DeviceSize size{static_cast<int>(screen.width), static_cast<int>(screen.height)};
    nlohmann::ordered_json device = nlohmann::ordered_json::object();
    // Null when the screen's pixel size matches no named device; the width and height below are
    // reported regardless.
    device["name"] = deviceName(size) ? nlohmann::ordered_json(*deviceName(size)) : nullptr;
    device["width"] = size.width;
    device["height"] = size.height;
    out["device"] = std::move(device);
    return out;
}

// Names one thing that keeps the app from being at rest, or nothing when it is. Due timers are
// asked about before requests, so a spinner hides a pending request in the answer.
std::optional<std::string> whatMoves(const eng::Loop& loop, std::size_t requestsInFlight) {
    // A timer due within the next frame is motion (a coasting scroll, a spinner); one due
    // later (a carousel's next picture) is a wait of its own.
    constexpr eng::Millis kOneFrame = static_cast<eng::Millis>(eng::kFrameMillis) + 1;
    if (auto busy = loop.busyWith(kOneFrame)) return busy;
    // One request gives "1 request is not finished", three give "3 requests are not finished".
    if (requestsInFlight)
        return std::to_string(requestsInFlight) + (requestsInFlight == 1 ? " request is" : " requests are") +
               " not finished";
    return std::nullopt;
}

std::optional<std::string> Automation::whatMoves() const {
    // The shell:: prefix is needed because this member hides the free function of the same name.
    // Without a hook to count them, requests are taken as none.
    return shell::whatMoves(*runtime_.loop, hooks_.requestsInFlight ? hooks_.requestsInFlight() : 0);
}

// No scene manager and an unnamed scene both come out as null, which screenshot relies on when it
// picks a caption.
nlohmann::json Automation::sceneName() const {
    if (!runtime_.scenes) return nullptr;
    const std::string name = runtime_.scenes->currentName();
    if (name.empty()) return nullptr;
    return name;
}

nlohmann::json Automation::pageId() const {
    // Two things can be absent: the function that knows the page, and a page for it to report.
    // Either gives null.
    if (runtime_.currentPage)
        if (auto page = runtime_.currentPage()) return *page;
    return nullptr;
}

nlohmann::ordered_json Automation::dump() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["scene"] = sceneName();
    out["page"] = pageId();
    auto screen = dumpScreen(*runtime_.stage);
    // Copies over just these three lists, in this order, whatever else the screen dump may hold.
    for (const char* key : {"texts", "images", "fields"}) out[key] = std::move(screen[key]);
    return out;
}

}  // namespace shell
