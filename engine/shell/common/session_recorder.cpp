#include "shell/session_recorder.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/native.h"
#include "engine/stage.h"
#include "engine/touch.h"
#include "shell/screen_query.h"

namespace shell {

namespace {
// Calm shorter than this between two stretches of motion is one stretch (a frame's gap).
constexpr eng::Millis kOneMotion = 50;
// A pause on a calm screen shorter than this is the time between two clicks, not a wait.
constexpr eng::Millis kTesterWaited = 200;
// A press held this long without moving is a long press.
constexpr eng::Millis kLongPress = 500;
// Motion that took longer than this in the session gets a longer `waitidle` than the default.
constexpr eng::Millis kLongMotion = 2500;
constexpr eng::Millis kDefaultWaitIdle = 5000;
constexpr std::size_t kMostEpisodes = 200;

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::round(v * 10) / 10);
    std::string s = text;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string point(eng::Point p) { return number(p.x) + " " + number(p.y); }

eng::Millis roundedMillis(eng::Millis ms) { return std::max<eng::Millis>(10, (ms + 5) / 10 * 10); }
}  // namespace

std::string SessionRecorder::quoted(const std::string& text) { return nlohmann::json(text).dump(); }

std::unique_ptr<SessionRecorder> SessionRecorder::open(const std::filesystem::path& file,
                                                       eng::Runtime& runtime, Moving moving,
                                                       const std::string& heading, std::string& error) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) {
        error = "cannot write the recording " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<SessionRecorder> recorder(new SessionRecorder(out, runtime, std::move(moving)));
    if (!heading.empty()) recorder->write(heading);
    return recorder;
}

SessionRecorder::SessionRecorder(std::FILE* out, eng::Runtime& runtime, Moving moving)
    : out_(out), runtime_(runtime), moving_(std::move(moving)), lastAct_(runtime.loop->now()) {
    pass();
}

SessionRecorder::~SessionRecorder() { finish(); }

void SessionRecorder::write(const std::string& line) {
    if (!out_) return;
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    // Flushed line by line: a crash or Ctrl-C keeps what was recorded.
    std::fflush(out_);
}

void SessionRecorder::pass() {
    const eng::Millis now = runtime_.loop->now();
    const bool moving = moving_ && moving_();
    if (moving && !movingNow_) {
        if (!episodes_.empty() &&
            (now - episodes_.back().end < kOneMotion || episodes_.size() >= kMostEpisodes))
            episodes_.back().end = -1;  // the same stretch of motion goes on
        else
            episodes_.push_back({now, -1});
    } else if (!moving && movingNow_) {
        episodes_.back().end = now;
    }
    movingNow_ = moving;
    // A field the tester typed into and then left (the keyboard put away, the page gone).
    if (typing_ && (!runtime_.native || runtime_.native->keyboardFocus() != typing_->field)) flushTyping();
}

void SessionRecorder::writePause(eng::Millis now) {
    // Each stretch of motion is waited for as such (a slow machine or server takes longer
    // to replay it); the calm before it and after the last one is the tester's own wait
    // (a carousel's timer, a page read), replayed as long as it was.
    eng::Millis calmFrom = lastAct_;
    for (const Episode& e : episodes_) {
        if (e.start - calmFrom >= kOneMotion)
            write("wait " + std::to_string(roundedMillis(e.start - calmFrom)));
        if (e.end < 0) {
            // The tester acted while the app still moved: as far into the motion as then.
            if (now - e.start >= kOneMotion) write("wait " + std::to_string(roundedMillis(now - e.start)));
            return;
        }
        const eng::Millis took = e.end - e.start;
        write(took > kLongMotion ? "waitidle " + std::to_string(std::max(kDefaultWaitIdle, 2 * took))
                                 : std::string("waitidle"));
        calmFrom = e.end;
    }
    if (now - calmFrom >= kTesterWaited) write("wait " + std::to_string(roundedMillis(now - calmFrom)));
}

void SessionRecorder::actDone(eng::Millis now) {
    lastAct_ = now;
    episodes_.clear();
    if (movingNow_) episodes_.push_back({now, -1});
}

void SessionRecorder::act(const std::string& line) {
    if (finished_) return;
    flushTyping();
    const eng::Millis now = runtime_.loop->now();
    pass();
    writePause(now);
    write(line);
    actDone(now);
}

void SessionRecorder::touchBegan(eng::Point at) {
    if (finished_) return;
    flushTyping();
    const eng::Millis now = runtime_.loop->now();
    pass();
    writePause(now);
    actDone(now);
    touch_ = Touch{at, at, now, 0, labelledTap(at)};
}

void SessionRecorder::touchMoved(eng::Point at) {
    if (!touch_) return;
    touch_->last = at;
    touch_->farthest = std::max(touch_->farthest, std::hypot(at.x - touch_->start.x, at.y - touch_->start.y));
}

void SessionRecorder::touchEnded(eng::Point at) {
    if (!touch_ || finished_) return;
    touchMoved(at);
    const eng::Millis now = runtime_.loop->now();
    const eng::Millis held = now - touch_->began;
    if (touch_->farthest > eng::kTapSlop) {
        write("swipe " + point(touch_->start) + " " + point(at) + " " +
              std::to_string(std::max<eng::Millis>(held, 20)));
    } else if (held >= kLongPress) {
        write("down " + point(touch_->start));
        write("wait " + std::to_string(roundedMillis(held)));
        write("up " + point(at));
    } else {
        write(touch_->tapLine.value_or("tap " + point(touch_->start)));
    }
    touch_.reset();
    actDone(now);
}

void SessionRecorder::typing(const std::function<void()>& deliver) {
    eng::Native* native = runtime_.native;
    const eng::TextField* field = native && !finished_ ? native->keyboardFocus() : nullptr;
    if (!field) {
        deliver();
        return;
    }
    if (typing_ && typing_->field != field) flushTyping();
    const eng::Millis now = runtime_.loop->now();
    if (!typing_) {
        pass();
        writePause(now);
        typing_ = Typing{field, focusLineFor(*field), field->text(), field->secure()};
    }
    deliver();
    // The field may have gone with what the key did (a form sent on its last character).
    if (native->keyboardFocus() == field) typing_->text = field->text();
    actDone(now);
}

void SessionRecorder::flushTyping() {
    if (!typing_) return;
    Typing typed = std::move(*typing_);
    typing_.reset();
    write(typed.focusLine);
    if (!typed.secure) {
        write("type " + quoted(typed.text));
        return;
    }
    // A password stays out of the file: the replay takes it from its environment.
    auto [entry, added] = secrets_.emplace(typed.text, static_cast<int>(secrets_.size()) + 1);
    const std::string name = "VELORA_SECRET_" + std::to_string(entry->second);
    if (added) write("# a password was typed here; it is not kept: replay with " + name + " set to it");
    write("typesecret " + name);
}

void SessionRecorder::finish() {
    if (finished_) return;
    flushTyping();
    pass();
    // The app's answer to the last act: a replay ends where the session ended.
    if (!episodes_.empty()) write("waitidle");
    finished_ = true;
    if (out_) std::fclose(out_);
    out_ = nullptr;
}

std::optional<std::string> SessionRecorder::labelledTap(eng::Point at) const {
    const eng::Stage& stage = *runtime_.stage;
    const auto hits = stage.hitTest(at.x, at.y);
    if (hits.empty()) return std::nullopt;
    if (runtime_.native && runtime_.native->topAlert()) {
        static const std::string kAlertButton = "alertButton:";
        for (const eng::Node* n : hits)
            if (n->name().rfind(kAlertButton, 0) == 0)
                return "alertpress " + quoted(n->name().substr(kAlertButton.size()));
    }
    // A label stands for the touch when the search a replay makes finds this very object,
    // and a touch at the middle of it lands on what this one landed on.
    const eng::Node* top = hits.front();
    auto landsOnTop = [&](const std::optional<Found>& found, const eng::Node* node) {
        if (!found || found->node != node) return false;
        const auto there = stage.hitTest(found->center().x, found->center().y);
        return !there.empty() && there.front() == top;
    };
    for (const eng::Node* n : hits) {
        if (!n->effectivelyVisible()) continue;
        std::string label;
        if (n->kind() == eng::NodeKind::Text) {
            label = static_cast<const eng::Text*>(n)->text();
        } else if (n->kind() == eng::NodeKind::TextField) {
            label = static_cast<const eng::TextField*>(n)->placeholder();
        } else if (n->kind() == eng::NodeKind::Image) {
            const std::string& file = static_cast<const eng::Image*>(n)->file();
            const std::string name = file.substr(file.find_last_of('/') + 1);
            if (!name.empty() && landsOnTop(findImage(stage, name), n)) return "tapimage " + quoted(name);
            continue;
        } else {
            continue;
        }
        if (!label.empty() && landsOnTop(findText(stage, label), n)) return "tap " + quoted(label);
    }
    return std::nullopt;
}

std::string SessionRecorder::focusLineFor(const eng::TextField& field) const {
    const eng::Stage& stage = *runtime_.stage;
    for (const std::string* label : {&field.placeholder(), &field.text()}) {
        if (label->empty() || (label == &field.text() && field.secure())) continue;
        auto found = findField(stage, *label);
        if (found && found->node == &field) return "focus " + quoted(*label);
    }
    // No label finds it again: a tap at its middle focuses it as well.
    const eng::Rect box = field.contentBounds();
    return "tap " + point({box.centerX(), box.centerY()});
}

}  // namespace shell
