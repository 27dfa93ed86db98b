// The base of the app's own scenes: builds its content when it is about to be shown and,
// unless told otherwise, removes itself from the scene manager once hidden, so every visit
// builds it anew. What a visit's content starts (replies, alerts, timers) is bound to
// contentGuard() and ends with the visit, as a page's ends with the page.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/keyboard_lift.h"
#include "engine/lifetime.h"
#include "engine/scene.h"

namespace velora {

class MemberApp;

class AppScene : public eng::Scene {
public:
    enum class WhenHidden { Remove, Keep };
    explicit AppScene(MemberApp& app, WhenHidden whenHidden = WhenHidden::Remove)
        : app_(app), whenHidden_(whenHidden) {}

    void onEvent(const eng::SceneEvent& event) override;

protected:
    // Builds the content into view(); runs at "will show".
    virtual void build(const nlohmann::json& params) = 0;
    // Runs at "did show": the change that brought the scene in is over and it is on the
    // screen, so what it shows for a while is timed from here.
    virtual void shown() {}
    // Runs at "will hide": the scene is on its way out (a later scene change may have
    // replaced it), so what it had scheduled for its visit should stop.
    virtual void leaving() {}
    // Runs at "did hide", before the scene removes itself.
    virtual void hidden() {}
    // Runs at "destroy".
    virtual void destroyed() {}

    // Dies when the scene is built again, once it is hidden, and at endContent().
    eng::Guard contentGuard() const { return content_->guard(); }
    // Ends what the content has started so far (an answer to a second tap still on its way
    // must not act again); what the scene starts next gets a fresh lifetime.
    void endContent() { content_ = std::make_unique<eng::Lifetime>(); }

    // Adds the visit's form: a group in view() that lifts over the keyboard inside the
    // view, so a lift and the scene change sliding the view compose. The lift goes when
    // the scene is hidden or built again.
    eng::Group& addLiftingForm(eng::LiftMotion motion);
    eng::Group& form() { return *form_; }
    eng::KeyboardLift& lift() { return *lift_; }

    MemberApp& app_;

private:
    void dropForm();

    WhenHidden whenHidden_;
    eng::Group* form_ = nullptr;
    std::unique_ptr<eng::KeyboardLift> lift_;
    std::unique_ptr<eng::Lifetime> content_ = std::make_unique<eng::Lifetime>();
};

// Factories of the scenes this module family provides.
std::unique_ptr<eng::Scene> makeTitleScene(MemberApp& app);
std::unique_ptr<eng::Scene> makeVersionScene(MemberApp& app);
std::unique_ptr<eng::Scene> makeOfflineScene(MemberApp& app);
std::unique_ptr<eng::Scene> makeOfflineCardScene(MemberApp& app);
std::unique_ptr<eng::Scene> makeLogoutScene(MemberApp& app);
std::unique_ptr<eng::Scene> makeLoginScene(MemberApp& app);
std::unique_ptr<eng::Scene> makeRegisterScene(MemberApp& app);
std::unique_ptr<eng::Scene> makeRegisterSignupScene(MemberApp& app);
std::unique_ptr<eng::Scene> makeForgotPasswordScene(MemberApp& app);

}  // namespace velora
