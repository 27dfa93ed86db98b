// The pictures the store web server serves, drawn once at start from the database and
// kept in memory as PNG bytes, looked up by request path.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "database.h"

namespace store {

class PictureLibrary {
public:
    // Draws every listed picture, stamp picture and promotion picture.
    void build(Connection& conn);
    // The PNG for a path such as "/velora/app/img/12.png"; nothing when unknown.
    const std::string* find(std::string_view path) const;
    const std::map<std::string, std::string, std::less<>>& all() const { return pngs_; }

private:
    std::map<std::string, std::string, std::less<>> pngs_;
};

// Pixel size of a listed picture of a screen area (twice the size the app draws it at).
struct PictureSize {
    int width, height;
};
PictureSize pictureSizeForModule(std::string_view module);

}  // namespace store
