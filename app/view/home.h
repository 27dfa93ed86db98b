// The main scene `view.home`.
#pragma once

#include <memory>

#include "engine/scene.h"

namespace velora {

class MemberApp;

std::unique_ptr<eng::Scene> makeHomeScene(MemberApp& app);

}  // namespace velora
