// The engine's core services for a test, on a manual clock and wired into one runtime: the
// loop, the stage, transitions, the scene manager and the native layer. Tests that need the
// platform's services as well take TestServices (tests/platform/support/test_services.h).
#pragma once

#include "engine/loop.h"
#include "engine/native.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/stage.h"
#include "engine/transition.h"

namespace eng::test {

struct CoreServices {
    CoreServices();
    virtual ~CoreServices() = default;
    CoreServices(const CoreServices&) = delete;
    CoreServices& operator=(const CoreServices&) = delete;

    ManualClock clock;
    Loop loop{clock};
    Stage stage{&loop};
    Transitions transitions{loop};
    SceneManager scenes{loop, stage};
    Native native{loop, stage};
    Runtime runtime;
};

}  // namespace eng::test
