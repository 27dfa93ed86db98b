// The looks a picture of the table can have: each draws one picture into a Cairo context
// in canvas units (w × h), whatever the pixel density of the file being written.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace pictures {

struct Entry {
    std::string name;              // file name under the resource folder
    double width = 0, height = 0;  // canvas units
    std::vector<int> densities;    // 1 = plain file, 2 = "@2x", ...
    std::string look;
    std::vector<std::string> args;
    int line = 0;  // in the table, for messages
};

// Draws the entry; false with a reason when the look or one of its arguments is unknown.
bool drawLook(cairo_t* cr, const Entry& entry, std::string* error);

}  // namespace pictures
