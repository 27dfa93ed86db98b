// Named scenes and timed changes between them. A scene is registered by name with a
// factory; the manager makes it on first use and keeps it (hidden) until removeScene.
//
// Events of one change from A to B, in order:
//   B create (only when B is made now), A will hide, B will show,
//   ... B's pictures are readied (display hooks), at most kPictureWait ms ...
//   ... the effect runs for its time ...
//   A did hide, B did show.
// A change requested while one runs finishes the running one at once (its remaining
// events fire in order), then the new one starts: the last request wins. Requests made
// while scene events are being delivered wait until the delivery is over.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/loop.h"

namespace eng {

class Stage;
class SceneManager;

enum class SceneEffect { None, SlideLeft, SlideRight, FromRight, CrossFade, Fade, ZoomOutInFade };
enum class SceneEventType { Create, WillShow, DidShow, WillHide, DidHide, Destroy };

const char* toString(SceneEffect effect);
const char* toString(SceneEventType type);
// "slideLeft", "fromRight", "crossFade", "zoomOutInFade", ...; nullopt for an unknown name.
std::optional<SceneEffect> sceneEffectFromString(const std::string& name);

struct SceneEvent {
    SceneEventType type = SceneEventType::Create;
    nlohmann::json params;  // the parameters of the change (create, will/did show)
};

class Scene {
public:
    Scene() = default;
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // The scene's display group; everything the scene shows goes in here.
    Group& view() { return *view_; }
    SceneManager& manager() { return *manager_; }
    // Dies when the scene is removed: timers and replies bound to it become no-ops.
    Guard guard() const { return lifetime_.guard(); }

    // One handler per event; the default does nothing.
    virtual void onEvent(const SceneEvent& event) { (void)event; }

private:
    friend class SceneManager;
    std::string name_;
    Group* view_ = nullptr;
    Guard viewAlive_;  // the stage owns the view and may free it first (a cleared root)
    SceneManager* manager_ = nullptr;
    Lifetime lifetime_;
};

// A scene made of callbacks (small scenes and tests).
class CallbackScene : public Scene {
public:
    using Handler = std::function<void(Scene& scene, const SceneEvent& event)>;
    explicit CallbackScene(Handler handler) : handler_(std::move(handler)) {}
    void onEvent(const SceneEvent& event) override {
        if (handler_) handler_(*this, event);
    }

private:
    Handler handler_;
};

class SceneManager {
public:
    // The longest a change waits for its pictures before its effect starts anyway.
    static constexpr Millis kPictureWait = 150;

    using Factory = std::function<std::unique_ptr<Scene>()>;
    using Observer = std::function<void(const std::string& scene, SceneEventType type)>;

    SceneManager(Loop& loop, Stage& stage);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void registerScene(const std::string& name, Factory factory);
    bool registered(const std::string& name) const { return factories_.count(name) > 0; }

    // Shows the named scene with an effect lasting `time` ms (None: a cut at the end of
    // the time). False for an unknown name, the scene already shown, or after closeAll().
    bool gotoScene(const std::string& name, SceneEffect effect = SceneEffect::None, Millis time = 0,
                   nlohmann::json params = nlohmann::json::object());
    // Destroys a scene (destroy event, its view removed); the next visit makes it anew.
    // The object lives until the end of the loop pass.
    void removeScene(const std::string& name);
    void removeAll();
    // Destroys every scene for good, as the run ends: a change under way stops, and what
    // destroy handlers ask for (another scene) is not done. No scene is shown afterwards.
    void closeAll();

    // The scene being shown (the target of a running change); "" when none.
    std::string currentName() const { return current_; }
    std::string previousName() const { return previous_; }
    Scene* current() { return find(current_); }
    Scene* find(const std::string& name);
    bool exists(const std::string& name) const { return scenes_.count(name) > 0; }
    bool changing() const { return change_.has_value(); }

    // Sees every scene event (automation, diagnostics).
    void setObserver(Observer observer) { observer_ = std::move(observer); }
    // The group in the stage's root that holds the scene views (made anew when the stage
    // has dropped it).
    Group& layer();

private:
    struct Change {
        std::string from, to;
        SceneEffect effect = SceneEffect::None;
        Millis start = 0;
        Millis time = 0;
        nlohmann::json params;
        bool waiting = false;  // for the pictures of `to`, asked for at `start`
    };
    struct Request {
        std::string name;
        SceneEffect effect;
        Millis time;
        nlohmann::json params;
    };

    void start(Request request);
    void finishChange();
    void step(Millis now);
    void applyProgress(const Change& change, double progress);
    void emit(const std::string& name, SceneEventType type, const nlohmann::json& params);
    void runDeferred();
    // A scene's view while the stage still holds it, else null.
    static Group* liveView(const Scene* scene);

    Loop& loop_;
    Stage& stage_;
    // Owned by the stage's root; used only while layerAlive_ says the stage still has it.
    Group* layer_ = nullptr;
    Guard layerAlive_;
    int hook_ = 0;
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::unique_ptr<Scene>> scenes_;
    std::string current_;
    std::string previous_;
    std::optional<Change> change_;
    int dispatching_ = 0;
    bool closed_ = false;
    std::optional<Request> deferred_;
    Observer observer_;
    Lifetime lifetime_;
};

}  // namespace eng
