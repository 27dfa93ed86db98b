/*
 * Creates scenes on demand from registered factories and changes between them, one change at a
 * time. gotoScene() starts a change, the frame hook's step() moves the two views through
 * applyProgress(), and finishChange() settles them and sends the closing events. While handlers
 * run, dispatching_ is above zero and a new request is parked in deferred_ until they return. A
 * hidden scene stays alive in scenes_ and is reused until it is removed.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/easing.h"
#include "engine/stage.h"

namespace eng {

const char* toString(SceneEffect effect) {
    switch (effect) {
        case SceneEffect::None:
            return "none";
        case SceneEffect::SlideLeft:
            return "slideLeft";
        case SceneEffect::SlideRight:
            return "slideRight";
        case SceneEffect::FromRight:
            return "fromRight";
        case SceneEffect::CrossFade:
            return "crossFade";
        case SceneEffect::Fade:
            return "fade";
        case SceneEffect::ZoomOutInFade:
            return "zoomOutInFade";
    }
    return "?";
}

const char* toString(SceneEventType type) {
    switch (type) {
        case SceneEventType::Create:
            return "create";
        case SceneEventType::WillShow:
            return "willShow";
        case SceneEventType::DidShow:
            return "didShow";
        case SceneEventType::WillHide:
            return "willHide";
        case SceneEventType::DidHide:
            return "didHide";
        case SceneEventType::Destroy:
            return "destroy";
    }
    return "?";
}

// Compares with toString(), so both directions share one set of names. A new effect needs a case
// there and an entry in this list.
std::optional<SceneEffect> sceneEffectFromString(const std::string& name) {
    for (SceneEffect e :
         {SceneEffect::None, SceneEffect::SlideLeft, SceneEffect::SlideRight, SceneEffect::FromRight,
          SceneEffect::CrossFade, SceneEffect::Fade, SceneEffect::ZoomOutInFade})
        if (name == toString(e)) return e;
    return std::nullopt;
}

namespace {
// Undoes what an effect may have left on a view; visibility is up to the caller.
void resetView(Group& view) {
    view.setPosition(0, 0);
    view.setScale(1, 1);
    view.setAlpha(1);
    view.setCacheAsLayer(false);
}
}  // namespace

SceneManager::SceneManager(Loop& loop, Stage& stage) : loop_(loop), stage_(stage) {
    layer();
    FrameHook hook;
    hook.run = [this](Millis now) { step(now); };
    // The latest moment at which the change needs a step: the end of the picture wait, or the end
    // of the effect. It also ends a change without an effect, which asks for no frames. Start 1000
    // and time 300 give 1300.
    hook.nextDue = [this]() -> std::optional<Millis> {
        if (!change_) return std::nullopt;
        if (change_->waiting) return change_->start + kPictureWait;
        return change_->start + change_->time;
    };
    // Waiting, the frames keep coming: each asks whether the pictures are ready.
    hook.animating = [this] { return change_ && (change_->waiting || change_->effect != SceneEffect::None); };
    hook_ = loop_.addFrameHook(std::move(hook));
}

SceneManager::~SceneManager() {
    // The hook goes first, as it captures this and must not run once the scenes are closing.
    loop_.removeFrameHook(hook_);
    closeAll();
    // The owner of the stage may have cleared its root (and the loop freed the layer) first.
    if (layerAlive_.alive()) layer_->removeSelf();
}

// Makes the layer again if the old one was freed with the stage's content; the guard is what
// tells, since the pointer alone cannot.
Group& SceneManager::layer() {
    if (!layer_ || !layerAlive_.alive()) {
        layer_ = stage_.root().add<Group>();
        layer_->setName("scenes");
        layerAlive_ = layer_->guard();
    }
    return *layer_;
}

// The view belongs to the display tree and may be freed before its scene, so code that moves or
// hides views asks here and accepts null.
Group* SceneManager::liveView(const Scene* scene) {
    return scene && scene->viewAlive_.alive() ? scene->view_ : nullptr;
}

void SceneManager::registerScene(const std::string& name, Factory factory) {
    factories_[name] = std::move(factory);
}

Scene* SceneManager::find(const std::string& name) {
    auto found = scenes_.find(name);
    return found == scenes_.end() ? nullptr : found->second.get();
}

bool SceneManager::gotoScene(const std::string& name, SceneEffect effect, Millis time,
                             nlohmann::json params) {
    // True means accepted, which includes a request that is only parked. Unknown names and a
    // closed manager are refused.
    if (closed_ || (!registered(name) && !exists(name))) return false;
    Request request{name, effect, std::max<Millis>(time, 0), std::move(params)};
    if (dispatching_ > 0) {
        deferred_ = std::move(request);  // the last request wins
        return true;
    }
    // A change still running is completed at once, so its scenes get their didHide and didShow
    // before the next change begins.
    finishChange();
    deferred_.reset();  // this request is newer than anything asked for meanwhile
    if (name == current_) return false;
    start(std::move(request));
    runDeferred();
    return true;
}

void SceneManager::start(Request request) {
    const std::string from = current_;
    bool made = false;
    if (!exists(request.name)) {
        auto factory = factories_.find(request.name);
        std::unique_ptr<Scene> scene = factory->second ? factory->second() : nullptr;
        // An empty factory or a null scene leaves the current scene as it was, since nothing has
        // been changed up to here.
        if (!scene) return;
        scene->name_ = request.name;
        scene->manager_ = this;
        scene->view_ = layer().add<Group>();
        scene->viewAlive_ = scene->view_->guard();
        scene->view_->setName("scene:" + request.name);
        scene->view_->setVisible(false);
        scenes_[request.name] = std::move(scene);
        made = true;
    }
    previous_ = from;
    current_ = request.name;
    // Set before the events go out, so that a handler removing the new scene can cancel the
    // change.
    change_ = Change{from, request.name, request.effect, loop_.now(), request.time, request.params};

    ++dispatching_;
    if (made) emit(request.name, SceneEventType::Create, request.params);
    if (!from.empty()) emit(from, SceneEventType::WillHide, nlohmann::json::object());
    emit(request.name, SceneEventType::WillShow, request.params);
    --dispatching_;

    // A handler above has removed the incoming scene.
    if (!change_) return;
    if (Group* in = liveView(find(change_->to))) {
        // The incoming view lies on top, which fromRight needs to cover the old one.
        layer().toFront(in);
        in->setVisible(true);
    }
    // Puts the views at their starting places before anything is drawn, or the new one could flash
    // at its final place.
    applyProgress(*change_, 0);
    // The effect starts once the new view's pictures are decoded, so its first frames only
    // draw them; a slow file holds it back kPictureWait at most.
    const auto& prepare = stage_.displayHooks().preparePictures;
    if (Group* in = liveView(find(change_->to)); in && prepare && !prepare(*in)) {
        change_->waiting = true;
        // Not drawn while it waits: an edge showing would have its pictures decoded here.
        in->setVisible(false);
    }
}

void SceneManager::finishChange() {
    if (!change_) return;
    // Taken out before the handlers run: they see no change in progress, and a nested call returns
    // at once.
    Change change = std::move(*change_);
    change_.reset();
    if (stage_.displayHooks().picturesShown) stage_.displayHooks().picturesShown();
    Scene* out = change.from != change.to ? find(change.from) : nullptr;
    Scene* in = find(change.to);
    if (Group* view = liveView(out)) {
        resetView(*view);
        view->setVisible(false);
    }
    if (Group* view = liveView(in)) {
        resetView(*view);
        view->setVisible(true);
    }
    ++dispatching_;
    if (out) emit(change.from, SceneEventType::DidHide, nlohmann::json::object());
    if (in) emit(change.to, SceneEventType::DidShow, change.params);
    --dispatching_;
}

void SceneManager::runDeferred() {
    // Each request is taken out before it runs, so one made by its handlers is kept for the next
    // round.
    while (deferred_ && dispatching_ == 0) {
        Request r = std::move(*deferred_);
        deferred_.reset();
        gotoScene(r.name, r.effect, r.time, std::move(r.params));
    }
}

void SceneManager::step(Millis now) {
    if (!change_) return;
    if (change_->waiting) {
        const auto& prepare = stage_.displayHooks().preparePictures;
        Group* in = liveView(find(change_->to));
        const bool ready = !in || !prepare || prepare(*in);
        if (!ready && now - change_->start < kPictureWait) return;
        change_->waiting = false;
        // The effect gets its full time after the wait: asked for at 1000 with time 300 and ready
        // at 1120, it ends at 1420.
        change_->start = now;
        if (in) in->setVisible(true);
    }
    // Tested before the division below, so a time of 0 finishes here and p stays under 1.
    if (now >= change_->start + change_->time) {
        finishChange();
        runDeferred();
        return;
    }
    applyProgress(*change_, static_cast<double>(now - change_->start) / static_cast<double>(change_->time));
}

// Sets both views for progress p, from 0 to 1. A view that is gone is left out, and the other
// still moves.
void SceneManager::applyProgress(const Change& change, double p) {
    Scene* inScene = find(change.to);
    Scene* outScene = change.from != change.to ? find(change.from) : nullptr;
    Group* in = liveView(inScene);
    Group* out = liveView(outScene);
    const double w = stage_.canvasWidth(), h = stage_.canvasHeight();
    const double slide = ease(Easing::OutQuad, p);
    auto zoom = [w, h](Group& view, double s) {
        // Scale about the centre of the canvas.
        view.setScale(s, s);
        // Scaling works from the origin, so the view is shifted to keep its centre: at width 320
        // and s = 0.5 it starts at x = 80 and ends at 240.
        view.setPosition(w / 2 * (1 - s), h / 2 * (1 - s));
        view.setAlpha(s);
    };
    switch (change.effect) {
        case SceneEffect::None:
            // No motion: the new view stays hidden during the change and finishChange() shows it.
            if (in) in->setVisible(p >= 1);
            break;
        case SceneEffect::SlideLeft:
            // Both move by the same amount, so their edges stay joined: with width 320 and slide
            // 0.75 the new view is at 80 and the old one at -240.
            if (in) in->setX(w * (1 - slide));
            if (out) out->setX(-w * slide);
            break;
        case SceneEffect::SlideRight:
            if (in) in->setX(-w * (1 - slide));
            if (out) out->setX(w * slide);
            break;
        case SceneEffect::FromRight:
            if (in) in->setX(w * (1 - slide));
            break;
        case SceneEffect::CrossFade:
            if (in) in->setAlpha(p);
            if (out) out->setAlpha(1 - p);
            break;
        case SceneEffect::Fade:
            // One after the other: at p = 0.25 the old view has alpha 0.5 and the new one 0, at p
            // = 0.75 the old one has 0 and the new one 0.5.
            if (in) in->setAlpha(p < 0.5 ? 0 : 2 * p - 1);
            if (out) out->setAlpha(p < 0.5 ? 1 - 2 * p : 0);
            break;
        case SceneEffect::ZoomOutInFade:
            if (p < 0.5) {
                if (out) zoom(*out, 1 - 2 * p);
                if (in) in->setAlpha(0);
            } else {
                if (out) out->setAlpha(0);
                if (in) zoom(*in, 2 * p - 1);
            }
            break;
    }
    const bool sliding = change.effect == SceneEffect::SlideLeft ||
                         change.effect == SceneEffect::SlideRight || change.effect == SceneEffect::FromRight;
    if (in) in->setCacheAsLayer(sliding);
    if (out) out->setCacheAsLayer(sliding);
}

void SceneManager::emit(const std::string& name, SceneEventType type, const nlohmann::json& params) {
    Scene* scene = find(name);
    if (!scene) return;
    // The observer hears of the event before the scene does, so it sees them in order even if the
    // handler causes more.
    if (observer_) observer_(name, type);
    SceneEvent event{type, params};
    scene->onEvent(event);
}

void SceneManager::removeScene(const std::string& requested) {
    // A copy: the caller's text may be the key of the entry erased below.
    const std::string name = requested;
    // A running change is completed first so that both scenes get their closing events. Within a
    // handler that is not possible, and the change is dropped further down if this scene was its
    // target.
    if (change_ && (change_->from == name || change_->to == name) && dispatching_ == 0) finishChange();
    auto found = scenes_.find(name);
    if (found == scenes_.end()) return;
    // Out of the map before destroy is sent, so a handler that looks the scene up or removes it
    // again finds nothing.
    std::unique_ptr<Scene> scene = std::move(found->second);
    scenes_.erase(found);
    if (change_ && change_->to == name) change_.reset();
    // Otherwise gotoScene() would take the name for the scene already showing and refuse to make
    // it anew.
    if (current_ == name) current_.clear();
    if (previous_ == name) previous_.clear();

    ++dispatching_;
    if (observer_) observer_(name, SceneEventType::Destroy);
    scene->onEvent({SceneEventType::Destroy, nlohmann::json::object()});
    --dispatching_;

    scene->lifetime_.end();
    if (Group* view = liveView(scene.get())) view->removeSelf();
    loop_.retire(std::move(scene));  // a scene removing itself returns into live code
    // Starts a scene that the destroy handler asked for.
    runDeferred();
}

// Looks up the first entry afresh each time, because a destroy handler may remove other scenes.
void SceneManager::removeAll() {
    while (!scenes_.empty()) removeScene(scenes_.begin()->first);
}

void SceneManager::closeAll() {
    change_.reset();
    deferred_.reset();
    if (!closed_) {
        closed_ = true;
        // Raised once and not lowered again, which also keeps removeScene() from finishing a
        // change or running a parked request.
        ++dispatching_;  // no scene changes from destroy handlers now, nor ever after
    }
    removeAll();
}

}  // namespace eng
