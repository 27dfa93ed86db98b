// The app's one source of random whole numbers: the confirmation number of the stamp pages
// and the random part of the registration's idcard both draw from it. Every number of the
// range is equally likely; tests can put their own source in its place.
#pragma once

#include <functional>

namespace velora {

// A whole number from `low` to `high`, both included (low <= high).
int drawWholeNumber(int low, int high);

// Replaces the source: `source(low, high)` gives the number, and what it gives is clamped to
// the range asked for. An empty function restores the random source. Tests only.
void setRandomSourceForTesting(std::function<int(int low, int high)> source);

}  // namespace velora
