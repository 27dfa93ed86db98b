// Simple pictograms for the app's icons, drawn with the current source in a 100 × 100
// design square (the caller scales and places it).
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace pictures {

// A rounded rectangle path (the radius no larger than half the shorter side); not filled
// or stroked.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);

// False when the name is not a known pictogram.
bool drawPictogram(cairo_t* cr, const std::string& name);
std::vector<std::string> pictogramNames();

}  // namespace pictures
