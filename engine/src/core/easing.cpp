/*
 * Maps progress t to an eased fraction, first clamping t to 0..1 so that each curve starts at
 * exactly 0 and ends at exactly 1.
 */
#include "engine/easing.h"

#include <algorithm>
#include <cmath>

namespace eng {

double ease(Easing easing, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (easing) {
        case Easing::Linear:
            return t;
        case Easing::InQuad:
            return t * t;
        case Easing::OutQuad:
            return t * (2 - t);
        case Easing::InOutQuad:
            return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Easing::InExpo:
            // The power alone gives 2^-10, about 0.001, at t = 0, hence the exact case.
            return t == 0 ? 0 : std::pow(2, 10 * (t - 1));
        case Easing::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
        case Easing::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    }
    return t;
}

}  // namespace eng
