/*
 * Reads, writes, lists and removes files by name inside four base directories, of which the
 * resource directory is never written. Names are turned into paths by path(), which refuses those
 * that could lead out of the directory, so the other methods start with it. Writes go to a partial
 * file first and are then renamed over the target. Failures come back as false or nullopt, not as
 * exceptions for the file system errors checked here.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/console.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Shared by partialPathFor(), which builds such names, and list(), which hides them; the two must
// agree.
constexpr std::string_view kPartialPrefix = ".partial-";

// Shows a refused name safely in a console line (no control bytes, bounded length).
std::string printable(std::string_view name) { return console::printable(name, 120, "..."); }

void refuse(std::string_view name, std::string_view why) {
    console::print("Files: refused file name \"" + printable(name) + "\" (" + std::string(why) + ")");
}

// write() may take fewer bytes than offered: if it takes 4 of 10, the loop goes on with the
// remaining 6. A call interrupted by a signal is repeated.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

Files::Files(fs::path dataFolder, fs::path resourceDir) {
    if (resourceDir.empty()) resourceDir = VELORA_DEFAULT_RESOURCE_DIR;
    dirs_[static_cast<int>(BaseDir::Resource)] = std::move(resourceDir);
    dirs_[static_cast<int>(BaseDir::Documents)] = dataFolder / "documents";
    dirs_[static_cast<int>(BaseDir::Caches)] = dataFolder / "caches";
    dirs_[static_cast<int>(BaseDir::Temporary)] = dataFolder / "tmp";
    // The resource directory is left out because it is only read. A directory that cannot be
    // created clears ready_, but the others are still tried.
    for (BaseDir dir : {BaseDir::Documents, BaseDir::Caches, BaseDir::Temporary}) {
        std::error_code ec;
        fs::create_directories(directory(dir), ec);
        if (ec || !fs::is_directory(directory(dir), ec)) {
            console::print("Files: cannot create " + directory(dir).string() + ": " + ec.message());
            ready_ = false;
        }
    }
}

bool Files::isPlainName(std::string_view name) {
    // "." and ".." have no slash but would name the directory itself or its parent.
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;  // NUL and line breaks included
    return true;
}

// Allows subfolders by checking each piece between slashes as a plain name. "img/logo.png" passes
// as "img" and "logo.png"; "/a", "a//b" and "a/" fail on an empty piece, "a/../b" on "..".
bool Files::isResourceName(std::string_view name) {
    if (name.empty()) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const auto piece =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!isPlainName(piece)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

const fs::path& Files::directory(BaseDir dir) const { return dirs_[static_cast<int>(dir)]; }

std::optional<fs::path> Files::resourcePath(std::string_view name) const {
    if (!isResourceName(name)) {
        refuse(name, "not a resource path");
        return std::nullopt;
    }
    return directory(BaseDir::Resource) / fs::path(std::string(name));
}

// Checks only the name; the returned path need not exist.
std::optional<fs::path> Files::path(std::string_view name, BaseDir dir) const {
    if (dir == BaseDir::Resource) return resourcePath(name);
    if (!isPlainName(name)) {
        refuse(name, "not a plain name");
        return std::nullopt;
    }
    return directory(dir) / fs::path(std::string(name));
}

bool Files::exists(std::string_view name, BaseDir dir) const {
    auto p = path(name, dir);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> Files::read(std::string_view name, BaseDir dir) const {
    auto p = path(name, dir);
    if (!p) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*p, ec)) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    // For an empty file this sets the fail bit on out, not the bad bit on in, so the result is an
    // empty string and not nullopt.
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

// The partial file sits beside its target so that the rename stays within one directory. Tag
// "12.3" and target "a.png" give ".partial-12.3-a.png".
fs::path Files::partialPathFor(const fs::path& target, std::string_view tag) {
    return target.parent_path() /
           (std::string(kPartialPrefix) + std::string(tag) + "-" + target.filename().string());
}

bool Files::write(std::string_view name, BaseDir dir, std::string_view bytes) const {
    if (dir == BaseDir::Resource) {
        console::print("Files: the resource directory is read-only");
        return false;
    }
    auto p = path(name, dir);
    if (!p) return false;
    // The process id keeps processes apart, and the atomic counter keeps threads and Files objects
    // within one process apart, so no two writes share a partial file.
    static std::atomic<unsigned> counter{0};
    const fs::path temp = partialPathFor(*p, std::to_string(::getpid()) + "." + std::to_string(++counter));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        console::print("Files: cannot write " + p->string() + ": " + std::strerror(errno));
        return false;
    }
    // The bytes are synced before the rename, so the final name is not given to contents still
    // waiting to be stored. close() runs even if writing failed.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    std::error_code ec;
    if (written && closed) {
        // Replaces an existing target in one step; until then, and after a failure, the old file
        // stays as it was.
        fs::rename(temp, *p, ec);
        if (!ec) return true;
    }
    console::print("Files: cannot write " + p->string());
    fs::remove(temp, ec);
    return false;
}

bool Files::remove(std::string_view name, BaseDir dir) const {
    if (dir == BaseDir::Resource) {
        console::print("Files: the resource directory is read-only");
        return false;
    }
    auto p = path(name, dir);
    if (!p) return false;
    std::error_code ec;
    // Without this check, fs::remove would delete an empty directory. symlink_status does not
    // follow links, so a link to a directory is removed as a link.
    if (fs::is_directory(fs::symlink_status(*p, ec))) return false;  // only files are ours to remove
    fs::remove(*p, ec);
    // A file that was not there gives no error, so removing it also returns true.
    return !ec;
}

std::vector<std::string> Files::list(BaseDir dir) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(directory(dir), ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so that one entry whose type cannot be read is skipped without
        // ending the walk.
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        std::string name = it->path().filename().string();
        if (name.rfind(kPartialPrefix, 0) == 0) continue;
        names.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting gives callers a stable list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace eng
