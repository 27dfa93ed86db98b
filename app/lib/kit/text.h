// The text lines of the screens: a line at its natural width placed by its anchor, a line
// fitted to its room (cut with "…" past its last line, or first set smaller down to a
// floor), and a scene's centred text in a face of its own.
#pragma once

#include <string>

#include "engine/color.h"
#include "engine/display.h"
#include "lib/kit/palette.h"

namespace velora::kit {

// A text placed by its anchor (left-aligned texts anchor at their left edge, right-aligned
// ones at their right edge), in the app's regular or bold face.
eng::Text* addLabel(eng::Group& parent, const std::string& text, double x, double y, double size,
                    eng::Color color, bool bold = false, eng::TextAlign align = eng::TextAlign::Left);

// The same given `width` and at most `lines` lines; a longer text ends in "…".
eng::Text* addLine(eng::Group& parent, const std::string& text, double x, double y, double width, int lines,
                   double size, eng::Color color, bool bold = false,
                   eng::TextAlign align = eng::TextAlign::Left);

// Keeps `text` inside `width` on at most `lines` lines: at `size` when it fits, set smaller
// down to `smallest` when that is enough, and only then wrapped and cut with "…" past its
// last line. Called again after the text changes, it starts over from `size`.
inline constexpr double kSmallestFigureSize = 12;  // a figure stays readable down to this
void fitWithin(eng::Text& text, double width, double size, double smallest, int lines = 1);

// A text in `font` centred on (cx, cy).
eng::Text* addText(eng::Group& parent, const std::string& text, const std::string& font, double size,
                   double cx, double cy, eng::Color color);

}  // namespace velora::kit
