// The progress bar widget: a rounded track filled from the left by the progress (0..1).
#pragma once

#include "engine/box_group.h"
#include "engine/display.h"

namespace eng {

class ProgressBar : public BoxGroup {
public:
    ProgressBar(double width, double height);
    double progress() const { return progress_; }
    void setProgress(double progress);  // clamped to 0..1
    void setColors(Color track, Color fill);

private:
    void layout() override;
    RoundedRect* track_ = nullptr;
    RoundedRect* fill_ = nullptr;
    double progress_ = 0;
};

}  // namespace eng
