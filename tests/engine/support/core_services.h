// The engine's core services for a test, on a manual clock and wired into one runtime: the
// loop, the stage, transitions, the scene manager and the native layer. Tests that need the
// platform's services as well take TestServices (tests/platform/support/test_services.h).
// FakeMeasurer stands in for a renderer's display hooks on a stage.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/display.h"
#include "engine/loop.h"
#include "engine/native.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/stage.h"
#include "engine/transition.h"

namespace eng::test {

// Display hooks a test can tell apart from the tree's estimates (half an em a character,
// 1.2 em a line, 1.25 em a text-field line): texts are `emPerChar` em wide a character and
// `emPerLine` em a line, wrapped only at line breaks, and text fields' lines `emPerLine`
// em; pictures have the sizes listed (any other file cannot be read); a view's pictures
// are ready when `picturesReady` says so (at once when unset) and `picturesShown` hears
// when they have been shown.
struct FakeMeasurer {
    double emPerChar = 1;
    double emPerLine = 2;
    std::map<std::string, Size> pictures;
    std::function<bool(const Group& view)> picturesReady;
    std::function<void()> picturesShown;

    DisplayHooks hooks() const;
    // The stage measures with these in place of the estimates, as a renderer's would.
    void installOn(Stage& stage) const { stage.setDisplayHooks(hooks()); }
};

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
