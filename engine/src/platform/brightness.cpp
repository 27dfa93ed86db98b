/*
 * Simulates screen brightness: an app level covers the phone's level from setLevel until restore,
 * and changes are printed to the console.
 */
#include "engine/brightness.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/console.h"

namespace eng {

namespace {

std::string levelText(double level) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", level);
    return text;
}

}  // namespace

SimulatedBrightness::SimulatedBrightness(double phoneLevel) : phone_(std::clamp(phoneLevel, 0.0, 1.0)) {}

double SimulatedBrightness::level() const { return held_ ? level_ : phone_; }

void SimulatedBrightness::setLevel(double level) {
    level = std::clamp(level, 0.0, 1.0);
    // Compared after clamping, so 1.4 following a held 1.0 prints nothing. The first call takes
    // hold even at the phone's own level.
    if (held_ && level == level_) return;
    held_ = true;
    level_ = level;
    console::print("Brightness: " + levelText(level_) + " (held by the app)");
}

void SimulatedBrightness::restore() {
    if (!held_) return;
    held_ = false;
    console::print("Brightness: " + levelText(phone_) + " (the phone's setting)");
}

}  // namespace eng
