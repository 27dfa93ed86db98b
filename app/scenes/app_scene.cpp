#include "scenes/app_scene.h"

namespace velora {

void AppScene::onEvent(const eng::SceneEvent& event) {
    switch (event.type) {
        case eng::SceneEventType::WillShow:
            endContent();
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
            hidden();
            if (whenHidden_ == WhenHidden::Remove) manager().removeScene(name());
            break;
        case eng::SceneEventType::Destroy:
            destroyed();
            break;
        default:
            break;
    }
}

}  // namespace velora
