// Simple pictograms for the app's icons, drawn with the current source in a 100 × 100
// design square (the caller scales and places it).
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace pictures {

// False when the name is not a known pictogram.
bool drawPictogram(cairo_t* cr, const std::string& name);
std::vector<std::string> pictogramNames();

}  // namespace pictures
