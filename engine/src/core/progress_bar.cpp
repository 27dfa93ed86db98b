/*
 * Draws a rounded track with a fill whose width follows the progress, from 0 to 1. Changes of
 * progress go through layout(), which places both bars within the box.
 */
#include "engine/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace eng {

ProgressBar::ProgressBar(double width, double height) : BoxGroup(width, height) {
    track_ = add<RoundedRect>(width, height, height / 2);
    track_->setFill(Color::gray(0.85));
    fill_ = add<RoundedRect>(0, height, height / 2);
    fill_->setFill(Color::rgb255(0, 122, 255));
    fill_->setAnchor(0, 0.5);
    layout();
}

void ProgressBar::setProgress(double progress) {
    // std::clamp would let NaN through, as its comparisons are all false, so NaN counts as 0.
    progress = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    if (progress == progress_) return;
    progress_ = progress;
    layout();
}

void ProgressBar::setColors(Color track, Color fill) {
    track_->setFill(track);
    fill_->setFill(fill);
}

void ProgressBar::layout() {
    const Point o = boxOrigin();
    const double w = width(), h = height();
    track_->setSize(w, h);
    track_->setPosition(o.x + w / 2, o.y + h / 2);
    // At width 200 and progress 0.25 the fill is 50 wide; its left anchor makes it grow to the
    // right.
    fill_->setSize(w * progress_, h);
    fill_->setPosition(o.x, o.y + h / 2);
}

}  // namespace eng
