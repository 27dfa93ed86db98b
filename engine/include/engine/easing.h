// Easing curves for transitions: map progress 0..1 to eased progress 0..1.
#pragma once

namespace eng {

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, InExpo, OutExpo, InOutExpo };

double ease(Easing easing, double t);

}  // namespace eng
