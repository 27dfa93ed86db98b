// Draws every picture the app ships from one table (tools/pictures/table): name, size in
// canvas units, pixel densities, look. Run at build time into the resource directory.
//   velora_pictures TABLE OUTPUT_DIR
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image_cache.h"
#include "looks.h"

namespace fs = std::filesystem;
using pictures::Entry;

namespace {

// Reads a list such as "1,2" into {1, 2}. An empty part, as in "1,,2", trailing characters or a
// value outside 1 to 4 rejects the list. Parts accepted before the bad one stay in *out, so a
// caller must not use it after false.
bool parseDensities(const std::string& text, std::vector<int>* out) {
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        if (part.empty()) return false;
        char* end = nullptr;
        const long d = std::strtol(part.c_str(), &end, 10);
        if (*end || d < 1 || d > 4) return false;
        out->push_back(static_cast<int>(d));
    }
    return !out->empty();
}

// Reports each malformed line and reads on, so one run shows them all. Good entries are still
// appended, but the result is false as soon as one line was bad.
bool readTable(const fs::path& path, std::vector<Entry>* entries) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "pictures: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++number;
        // Cuts at the first '#' wherever it stands, so neither a name nor an argument can contain
        // one. The line was counted before this, which keeps the numbers in messages right.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::stringstream words(line);
        Entry e;
        std::string densities;
        if (!(words >> e.name)) continue;  // blank or comment
        e.line = number;
        if (!(words >> e.width >> e.height >> densities >> e.look) || e.width <= 0 || e.height <= 0 ||
            !parseDensities(densities, &e.densities)) {
            std::fprintf(stderr, "%s:%d: expected: name width height densities look [arguments]\n",
                         path.c_str(), number);
            ok = false;
            continue;
        }
        for (std::string arg; words >> arg;) e.args.push_back(arg);
        entries->push_back(std::move(e));
    }
    return ok;
}

// The extension alone decides the format, and the comparison is case-sensitive. Other names are
// written as PNG.
bool isJpeg(const std::string& name) {
    const auto ext = fs::path(name).extension().string();
    return ext == ".jpg" || ext == ".jpeg";
}

// Draws one density of a picture and writes it to file. On false *error holds the reason, either
// from the look or from writing.
bool writePicture(const Entry& e, int density, const fs::path& file, std::string* error) {
    const int w = static_cast<int>(std::lround(e.width * density)),
              h = static_cast<int>(std::lround(e.height * density));
    const bool jpeg = isJpeg(e.name);
    cairo_surface_t* surface =
        cairo_image_surface_create(jpeg ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    if (jpeg) {  // no transparency in a JPEG: lay it on white
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    // Maps canvas units to the rounded pixel size, not to the bare density. A width of 33.5 at
    // density 1 becomes 34 pixels, and scaling by 34 / 33.5 lets the drawing fill the last column.
    cairo_scale(cr, double(w) / e.width, double(h) / e.height);
    bool ok = pictures::drawLook(cr, e, error);
    cairo_destroy(cr);
    if (ok) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        // Written under a temporary name and renamed once complete, so a failed write does not
        // leave a broken file under the final name. A folder that could not be created shows up as
        // a failed write here.
        const fs::path partial = file.string() + ".part";
        ok = jpeg ? eng::writeJpeg(surface, partial, 90)
                  : cairo_surface_write_to_png(surface, partial.c_str()) == CAIRO_STATUS_SUCCESS;
        if (ok) fs::rename(partial, file, ec);
        if (!ok || ec) {
            *error = "cannot write " + file.string();
            ok = false;
        }
    }
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

// Exits with 2 for wrong usage, 1 for a bad table or a failed picture, and 0 otherwise, so a build
// can stop on it. No picture is drawn unless the whole table was read without errors.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TABLE OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    std::vector<Entry> entries;
    if (!readTable(argv[1], &entries)) return 1;
    const fs::path out = argv[2];
    int failures = 0, written = 0;
    for (const auto& e : entries) {
        for (int density : e.densities) {
            std::string error;
            const fs::path file = out / eng::variantName(e.name, density);
            if (!writePicture(e, density, file, &error)) {
                std::fprintf(stderr, "%s:%d: %s: %s\n", argv[1], e.line, e.name.c_str(), error.c_str());
                ++failures;
                // Gives up the remaining densities of this picture, where a bad look or argument
                // would fail again with the same message, and goes on to the next picture.
                break;
            }
            ++written;
        }
    }
    std::printf("pictures: %d files for %zu pictures in %s\n", written, entries.size(), out.c_str());
    return failures ? 1 : 0;
}
