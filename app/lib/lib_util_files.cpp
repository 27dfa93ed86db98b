// The pure file and size helpers of lib_util.
#include "lib/lib_util.h"

#include <fstream>
#include <system_error>

#include "engine/console.h"
#include "engine/files.h"

namespace velora {

FitSize fitSize(double naturalWidth, double naturalHeight, double W, double H) {
    // Written as a negated comparison so that NaN is caught along with zero and negative sizes;
    // the divisions below therefore never divide by zero.
    if (!(naturalWidth > 0) || !(naturalHeight > 0)) return {W, H};
    // For a 100 x 100 target, a 400 x 200 picture becomes 200 x 100, and a 200 x 400 one becomes
    // 100 x 200.
    if (naturalWidth > naturalHeight) return {H * naturalWidth / naturalHeight, H};
    if (naturalHeight > naturalWidth) return {W, W * naturalHeight / naturalWidth};
    return {W, H};
}

bool endsWithExactly(std::string_view name, std::string_view ending) {
    // An empty ending matches nothing, so it can't make the deletion below take every file. The
    // length test must come before the subtraction, which would wrap for a shorter name.
    return !ending.empty() && name.size() >= ending.size() &&
           name.substr(name.size() - ending.size()) == ending;
}

int removeFilesEndingIn(const std::filesystem::path& dir, std::string_view ending) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) return 0;
    int removed = 0;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& entry = *it;
        // symlink_status: a link is removed as a link, never followed out of the folder.
        std::error_code sec;
        auto st = entry.symlink_status(sec);
        if (sec) continue;
        bool plainOrLink = fs::is_regular_file(st) || fs::is_symlink(st);
        if (!plainOrLink) continue;
        if (!endsWithExactly(entry.path().filename().string(), ending)) continue;
        std::error_code rec;
        // Counts real deletions only: a failed removal, or a file already gone, gives false and
        // the loop goes on.
        if (fs::remove(entry.path(), rec)) ++removed;
    }
    return removed;
}

void removeFileInDir(const eng::Files& files, std::string_view ending, std::string_view folder) {
    namespace fs = std::filesystem;
    fs::path dir = files.directory(eng::BaseDir::Documents);
    if (!folder.empty()) {
        const fs::path below(folder);
        // Each part is checked before joining, so "a/../b" is refused too. An absolute folder must
        // be refused because joining it would replace the documents path altogether.
        for (const auto& part : below)
            if (part == ".." || below.is_absolute()) {
                eng::console::print("removeFileInDir: refused folder " + std::string(folder));
                return;
            }
        dir /= below;
    }
    eng::console::print("Doc path = " + dir.string());
    removeFilesEndingIn(dir, ending);
}

bool fileExists(const eng::Files& files, std::string_view fileName, eng::BaseDir dir) {
    if (fileName.empty()) {
        eng::console::print("fileName is missing");
        return false;
    }
    auto path = dir == eng::BaseDir::Resource ? files.resourcePath(fileName) : files.path(fileName, dir);
    if (!path) return false;
    std::ifstream in(*path, std::ios::binary);
    // Opening alone is not enough, since some platforms let a directory be opened as a stream.
    return in.good() && std::filesystem::is_regular_file(*path);
}

}  // namespace velora
