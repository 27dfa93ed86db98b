/*
 * Drives a scene's visit from the engine's events, clearing the last visit before each build and
 * handing the other stages to the subclass hooks.
 */
#include "scenes/app_scene.h"

#include "member_app.h"

namespace velora {

void AppScene::onEvent(const eng::SceneEvent& event) {
    switch (event.type) {
        case eng::SceneEventType::WillShow:
            // Old callbacks and the form pointer go first, so nothing still refers to the widgets
            // that `clear()` removes.
            endContent();
            dropForm();
            view().clear();
            build(event.params);
            break;
        case eng::SceneEventType::DidShow:
            shown();
            break;
        case eng::SceneEventType::WillHide:
            leaving();
            break;
        case eng::SceneEventType::DidHide:
            content_->end();
            dropForm();
            hidden();
            // Stays last, since the scene may be gone once the manager removes it.
            if (whenHidden_ == WhenHidden::Remove) manager().removeScene(name());
            break;
        case eng::SceneEventType::Destroy:
            destroyed();
            break;
        default:
            break;
    }
}

eng::Group& AppScene::addLiftingForm(eng::LiftMotion motion) {
    form_ = view().add<eng::Group>();
    form_->setName("form");
    lift_ = std::make_unique<eng::KeyboardLift>(app_.runtime(), motion);
    lift_->setGroup(*form_);
    return *form_;
}

void AppScene::dropForm() {
    // The lift goes before the pointer to the group it moves.
    lift_.reset();
    form_ = nullptr;
}

}  // namespace velora
