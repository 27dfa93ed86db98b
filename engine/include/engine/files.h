// The app's file directories: shipped resources (read-only) and the documents, caches and
// temporary directories under one data folder chosen at launch. Names that come from
// outside (a server's id, a picture name) are only ever accepted as plain file names, so
// they can never leave their directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/basedir.h"

namespace eng {

class Files {
public:
    // Creates <dataFolder>/documents, caches and tmp if missing. An empty resourceDir
    // means the build's default (VELORA_DEFAULT_RESOURCE_DIR).
    explicit Files(std::filesystem::path dataFolder, std::filesystem::path resourceDir = {});

    // False when a directory could not be created (a console line says which).
    bool ready() const { return ready_; }

    // A plain name: not empty, not "." or "..", no "/", "\\", NUL or other control byte.
    static bool isPlainName(std::string_view name);
    // A relative path inside the resource directory: plain names joined by "/".
    static bool isResourceName(std::string_view name);

    const std::filesystem::path& directory(BaseDir dir) const;

    // Where `name` lives in `dir`, or nullopt (with a console line) when the name is
    // refused. In the resource directory sub-folders are allowed ("assets/menu.png");
    // everywhere else only plain names are.
    std::optional<std::filesystem::path> path(std::string_view name, BaseDir dir) const;
    std::optional<std::filesystem::path> resourcePath(std::string_view name) const;

    bool exists(std::string_view name, BaseDir dir) const;
    // The whole file, or nullopt when it is missing, unreadable or the name is refused.
    std::optional<std::string> read(std::string_view name, BaseDir dir) const;
    // Replaces the whole file atomically (written beside it, then renamed over it), so a
    // reader never sees half a file. The resource directory is read-only.
    bool write(std::string_view name, BaseDir dir, std::string_view bytes) const;
    // True when the file is gone afterwards (also when it was never there).
    bool remove(std::string_view name, BaseDir dir) const;
    // Names of the regular files directly in `dir`, sorted; unfinished downloads and
    // half-written files are left out.
    std::vector<std::string> list(BaseDir dir) const;

    // A name beside `target` for a file that is still being written; list() hides it.
    static std::filesystem::path partialPathFor(const std::filesystem::path& target, std::string_view tag);

private:
    std::filesystem::path dirs_[4];
    bool ready_ = true;
};

}  // namespace eng
