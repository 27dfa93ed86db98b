// Pictures for web pages: the picture decoder's surfaces, shared by the page's elements.
#include "engine/picture_decode.h"
#include "page_container.h"

namespace eng::web {

SurfacePtr loadPictureSurface(const std::string& path, const PictureLimits& limits, std::string* error) {
    cairo_surface_t* surface = decodePictureSurface(path, limits, error);
    if (!surface) return nullptr;
    return SurfacePtr(surface, cairo_surface_destroy);
}

}  // namespace eng::web
