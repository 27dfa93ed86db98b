// The floor for memory figures: the same program shell and libraries as `velora` (the
// window or headless front end, the automation, the renderer at the same device size), and
// on its screen one Thai line instead of the app. bench/shell_measure.sh gives the app's
// private memory as what it holds above this program's.
//
//   build/bench/bench_floor [--headless] [--device WxH] [--script FILE] [--data-dir DIR]
#include <memory>

#include "engine/display.h"
#include "engine/fonts.h"
#include "engine/runtime.h"
#include "engine/stage.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    shell::AppEntry app;
    app.title = "VELORA";
    app.launch = [](eng::Runtime& runtime, const shell::Options&) -> std::shared_ptr<void> {
        eng::Stage& stage = *runtime.stage;
        auto* page = stage.root().add<eng::Rectangle>(stage.canvasWidth(), stage.canvasHeight());
        page->setAnchor(0, 0);
        page->setFill(eng::colors::white);
        auto* line =
            stage.root().add<eng::Text>("สวัสดีค่ะ ยินดีต้อนรับสู่เวโลรา", std::string(eng::kRegularFont), 25);
        line->setColor(eng::colors::black);
        line->setPosition(stage.canvasWidth() / 2, stage.canvasHeight() / 2);
        return nullptr;
    };
    return shell::runProgram(argc, argv, app);
}
