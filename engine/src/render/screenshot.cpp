// Screenshots: the whole screen at the device's size, drawn fresh, as a PNG file.
#include <system_error>

#include "engine/console.h"
#include "engine/renderer.h"

namespace eng {

bool Renderer::saveScreenshot(const std::filesystem::path& path) {
    cairo_surface_t* shot = drawDeviceFrame();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    cairo_status_t status = cairo_surface_status(shot);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(shot, path.c_str());
    cairo_surface_destroy(shot);
    if (status != CAIRO_STATUS_SUCCESS) {
        console::print("Screenshot not written: " + path.string() + " (" + cairo_status_to_string(status) +
                       ")");
        return false;
    }
    return true;
}

}  // namespace eng
