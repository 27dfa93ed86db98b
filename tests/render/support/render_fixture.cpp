/*
 * Gives a test a stage and renderer of its own and reads the drawn frame back as plain colours. A
 * test adds nodes to the stage, renders, then samples pixels: at() and count() scale canvas
 * coordinates to device pixels, and both read through device(). The renderer looks up pictures in
 * the same scratch folder that writePng() fills, which lasts as long as the Scene.
 */
#include "render_fixture.h"

#include <cmath>
#include <ostream>
#include <random>

namespace rendertest {
namespace fs = std::filesystem;

eng::Rectangle* box(eng::Group& parent, double x, double y, double w, double h, eng::Color fill) {
    auto* r = parent.add<eng::Rectangle>(w, h);
    r->setAnchor(0, 0);
    r->setPosition(x, y);
    r->setFill(fill);
    return r;
}

Rgb rgbOf(std::uint32_t argb) {
    // The buffer is premultiplied; the scenes here are opaque, so this is the colour.
    return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
            static_cast<int>(argb & 0xff)};
}

bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

namespace {
fs::path scratchFolder() {
    // create_directories accepts a folder that already exists, so only the random number keeps
    // concurrent runs apart.
    std::random_device seed;
    fs::path dir = fs::temp_directory_path() / ("velora-render-" + std::to_string(seed()));
    fs::create_directories(dir);
    return dir;
}

eng::Stage& sized(eng::Stage& stage, int w, int h) {
    stage.setDevicePixelSize({double(w), double(h)});
    return stage;
}
}  // namespace

// Members initialise in declaration order: stage and folder must precede renderer, whose
// initialiser uses both. sized() returns the stage so that its size is set before the renderer
// receives it.
Scene::Scene(int deviceWidth, int deviceHeight)
    : folder(scratchFolder()),
      renderer(sized(stage, deviceWidth, deviceHeight),
               eng::directoryResolver(folder, folder, folder, folder)) {}

Scene::~Scene() {
    // With an error code, a failed removal cannot throw out of the destructor.
    std::error_code ec;
    fs::remove_all(folder, ec);
}

Rgb Scene::at(double canvasX, double canvasY) const {
    const double sx = renderer.pixelWidth() / stage.canvasWidth(),
                 sy = renderer.pixelHeight() / stage.canvasHeight();
    // On a 640-pixel-wide device and a 320-wide canvas, x = 240.5 gives pixel 481.
    return device(static_cast<int>(std::floor(canvasX * sx)), static_cast<int>(std::floor(canvasY * sy)));
}

void Scene::writePng(const std::string& name, int w, int h, eng::Color color) const {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_paint(cr);
    cairo_destroy(cr);
    fs::create_directories((folder / name).parent_path());
    cairo_surface_write_to_png(s, (folder / name).c_str());
    cairo_surface_destroy(s);
}

int Scene::count(const eng::Rect& box, Rgb color, int tolerance) const {
    const double sx = renderer.pixelWidth() / stage.canvasWidth(),
                 sy = renderer.pixelHeight() / stage.canvasHeight();
    int n = 0;
    // The end is exclusive, so boxes sharing an edge count no pixel twice.
    for (int y = static_cast<int>(box.y * sy); y < static_cast<int>(box.bottom() * sy); ++y)
        for (int x = static_cast<int>(box.x * sx); x < static_cast<int>(box.right() * sx); ++x)
            if (near(device(x, y), color, tolerance)) ++n;
    return n;
}

}  // namespace rendertest
