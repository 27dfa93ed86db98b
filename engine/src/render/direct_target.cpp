/*
 * Decides whether a Cairo context can be drawn into by writing its pixels directly, and gathers
 * what such writing needs. directTarget checks the operator, the surface and the clip before it
 * fills a DirectTarget; its user then asks within, one clip rectangle at a time, which part of a
 * box may be written. The surface pointer is borrowed, without a reference of its own, so the
 * result must not outlive the target.
 */
#include "direct_target.h"

#include <algorithm>
#include <cmath>

namespace eng::render_detail {

namespace {
bool wholePixels(const cairo_rectangle_t& r) {
    return r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
           r.height == std::floor(r.height);
}
}  // namespace

PixelRect DirectTarget::within(std::size_t i, PixelRect box) const {
    const PixelRect& c = clip[i];
    const int left = std::max({box.x, c.x, 0}), top = std::max({box.y, c.y, 0});
    // Right and bottom are exclusive edges: a box at x = -5, 20 wide, in a clip from 0 to 10 gives
    // left 0, right 10 and so width 10.
    const int right = std::min({box.x + box.width, c.x + c.width, width});
    const int bottom = std::min({box.y + box.height, c.y + c.height, height});
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

std::optional<DirectTarget> directTarget(cairo_t* cr) {
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return std::nullopt;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return std::nullopt;
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(target, &dx, &dy);
    if (dx != 0 || dy != 0) return std::nullopt;
    // Cairo reports the clip in user space; under the identity matrix that is device pixels. The
    // save and restore keep the caller's matrix.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    DirectTarget out;
    bool usable = list->status == CAIRO_STATUS_SUCCESS;
    // An empty list counts as usable: clip stays empty and nothing may be drawn.
    for (int i = 0; usable && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        usable = wholePixels(r);
        if (usable)
            out.clip.push_back({static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                                static_cast<int>(r.height)});
    }
    cairo_rectangle_list_destroy(list);
    if (!usable) return std::nullopt;
    cairo_surface_flush(target);
    out.surface = target;
    out.data = cairo_image_surface_get_data(target);
    out.stride = cairo_image_surface_get_stride(target);
    out.width = cairo_image_surface_get_width(target);
    out.height = cairo_image_surface_get_height(target);
    if (!out.data) return std::nullopt;
    return out;
}

}  // namespace eng::render_detail
