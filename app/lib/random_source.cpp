#include "lib/random_source.h"

#include <algorithm>
#include <random>

namespace velora {

namespace {

std::function<int(int, int)>& testSource() {
    static std::function<int(int, int)> source;
    return source;
}

}  // namespace

int drawWholeNumber(int low, int high) {
    if (high < low) std::swap(low, high);
    if (const auto& source = testSource()) return std::clamp(source(low, high), low, high);
    // Seeded once from the system's entropy source; the distribution keeps every number
    // equally likely (no modulo bias).
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(low, high)(engine);
}

void setRandomSourceForTesting(std::function<int(int low, int high)> source) {
    testSource() = std::move(source);
}

}  // namespace velora
