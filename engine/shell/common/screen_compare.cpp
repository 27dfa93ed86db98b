/*
 * Compares two pictures pixel by pixel with some slack for anti-aliasing, and reads and writes the
 * PNG files around that comparison. Pixels are handled as 32-bit words in cairo's ARGB32 layout,
 * which is why a file is converted on reading. The comparison covers the area both pictures share,
 * leaves masked rectangles out of its counts and can paint a difference picture as it goes: faint
 * grey where the two agree, red where they differ and a blue tint under a mask.
 */
#include "shell/screen_compare.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <cairo.h>

namespace shell {

namespace {
// The stride counts bytes while x counts pixels, so the row is found before the cast. Nothing
// checks the position; callers keep x and y inside the picture.
std::uint32_t at(const PixelView& p, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(p.data + y * p.stride)[x];
}

// Compares the four bytes one by one, alpha included, and a single channel beyond the tolerance is
// enough to tell the colours apart.
bool close(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
        if (std::abs(d) > kChannelTolerance) return false;
    }
    return true;
}

// Whether `colour` is drawn at (x, y) of `picture` or at one of its eight neighbours.
bool nearby(const PixelView& picture, int x, int y, std::uint32_t colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height) continue;
            if (close(at(picture, nx, ny), colour)) return true;
        }
    return false;
}

// Weighs red, green and blue 3 : 6 : 1 and squeezes the result into 160 to 255. Black gives 160
// and white 255; pure red gives 765 / 10 = 76, then 160 + 76 * 95 / 255 = 188.
std::uint32_t grey(std::uint32_t p) {
    const std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    const std::uint32_t y = (r * 3 + g * 6 + b) / 10;
    const std::uint32_t faint = 160 + y * 95 / 255;  // light, so the red stands out
    return 0xff000000u | faint << 16 | faint << 8 | faint;
}
}  // namespace

PictureDifference comparePictures(const PixelView& screen, const PixelView& reference,
                                  const std::vector<PixelRect>& masks, const PixelView* diff) {
    PictureDifference result;
    // Only the common top left area is compared. A difference in size does not show in the result,
    // so a caller that cares has to compare the sizes itself.
    const int w = std::min(screen.width, reference.width), h = std::min(screen.height, reference.height);
    // One flag per pixel lets masks overlap or reach past the edges: the loops cut each rectangle
    // to the common area, and a pixel under two masks is still skipped once.
    std::vector<std::uint8_t> masked(static_cast<std::size_t>(w) * h, 0);
    for (const auto& m : masks)
        for (int y = std::max(m.y, 0); y < std::min(m.y + m.h, h); ++y)
            for (int x = std::max(m.x, 0); x < std::min(m.x + m.w, w); ++x)
                masked[static_cast<std::size_t>(y) * w + x] = 1;
    for (int y = 0; y < h; ++y) {
        // The difference picture must hold at least the common area; pixels beyond it are left as
        // they were.
        std::uint32_t* out = diff ? reinterpret_cast<std::uint32_t*>(diff->data + y * diff->stride) : nullptr;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t s = at(screen, x, y), r = at(reference, x, y);
            if (masked[static_cast<std::size_t>(y) * w + x]) {
                // Clears the top bit of red and green. The grey is at least 160, so both drop by
                // 128 while blue stays: 160 becomes 32, 32, 160.
                if (out) out[x] = (grey(r) & 0xff7f7fffu);
                continue;
            }
            ++result.compared;
            // An edge a little off on one side is anti-aliasing, not a difference: each
            // pixel must find its colour near the same place in the other picture.
            const bool differs = !close(s, r) && (!nearby(reference, x, y, s) || !nearby(screen, x, y, r));
            if (differs) ++result.differing;
            if (out) out[x] = differs ? 0xffff0000u : grey(r);
        }
    }
    return result;
}

std::optional<OwnedPicture> readPng(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no reference picture " + file.string();
        return std::nullopt;
    }
    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        error = "cannot read " + file.string() + " as a PNG (" +
                cairo_status_to_string(cairo_surface_status(png)) + ")";
        // Cairo reports failure through an error surface rather than a null pointer, so it is
        // released like any other.
        cairo_surface_destroy(png);
        return std::nullopt;
    }
    OwnedPicture picture;
    picture.width = cairo_image_surface_get_width(png);
    picture.height = cairo_image_surface_get_height(png);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    // Whatever format cairo read it in, paint it onto ARGB32 so the pixels compare alike.
    cairo_surface_t* argb = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(picture.pixels.data()), CAIRO_FORMAT_ARGB32, picture.width,
        picture.height, picture.width * 4);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, png, 0, 0);
    // SOURCE copies the alpha as well, where the default operator would blend the picture over the
    // zeroed pixels.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb);
    // This surface draws straight into picture.pixels, so it is finished with before the picture
    // is handed to the caller.
    cairo_surface_destroy(argb);
    cairo_surface_destroy(png);
    return picture;
}

std::string writePng(const PixelView& picture, const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        picture.data, CAIRO_FORMAT_ARGB32, picture.width, picture.height, picture.stride);
    cairo_status_t status = cairo_surface_status(surface);
    // The surface borrows the caller's pixels without copying them; they must stay valid until it
    // is destroyed.
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        return "cannot write " + file.string() + " (" + cairo_status_to_string(status) + ")";
    return {};
}

// Stays in the same folder and replaces the last extension only: "shots/home.png" gives
// "shots/home.diff.png".
std::filesystem::path differencePath(const std::filesystem::path& reference) {
    std::filesystem::path out = reference;
    out.replace_filename(reference.stem().string() + ".diff.png");
    return out;
}

}  // namespace shell
