// A small driver for instruction counts (bench/callgrind_label.sh): builds the benchmark
// page at 1080 × 1920, draws it once, then runs one measured frame: a full redraw
// ("full"), a frame in which one label changed ("label": a stamp count in the table goes
// from 120 to 121 ดวง), or one in which a wide line changed ("wide-label": the
// confirmation number line, with digits never drawn before at that size, so their
// glyphs are rasterised in the frame). Only measuredFrame() is counted (callgrind
// --toggle-collect).
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/renderer.h"
#include "render_page.h"

// Kept out of line so the profiler can collect exactly this call.
__attribute__((noinline)) void measuredFrame(eng::Renderer& renderer) { renderer.renderFrame(); }

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "full";
    eng::Stage stage;
    stage.setDevicePixelSize({1080, 1920});
    eng::Renderer renderer(stage);
    std::vector<eng::Text*> labels, values;
    benchpage::buildPage(stage.root(), &labels, &values);
    renderer.renderFrame();
    const auto before = renderer.stats().nodesDrawn;
    // The new text is laid out when the frame asks for its box, inside the count.
    if (std::strcmp(mode, "label") == 0)
        values[0]->setText("121 ดวง");
    else if (std::strcmp(mode, "wide-label") == 0)
        labels[5]->setText("หมายเลขยืนยัน : 9137");
    else
        stage.invalidateAll();
    measuredFrame(renderer);
    std::printf("%s frame: %llu nodes drawn\n", mode,
                static_cast<unsigned long long>(renderer.stats().nodesDrawn - before));
    return 0;
}
