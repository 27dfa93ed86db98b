#include "lib/confirmation_number.h"

#include <algorithm>
#include <random>

namespace velora {

namespace {

std::function<int()>& testSource() {
    static std::function<int()> source;
    return source;
}

int drawUniform() {
    // Seeded once from the system's entropy source; the distribution keeps every number
    // equally likely (no modulo bias).
    static std::mt19937 engine{std::random_device{}()};
    static std::uniform_int_distribution<int> digits(0, ConfirmationNumber::kMax);
    return digits(engine);
}

}  // namespace

ConfirmationNumber::ConfirmationNumber(int value) : value_(std::clamp(value, 0, kMax)) {}

ConfirmationNumber ConfirmationNumber::draw() {
    if (const auto& source = testSource()) return ConfirmationNumber(source());
    return ConfirmationNumber(drawUniform());
}

void setConfirmationSourceForTesting(std::function<int()> source) { testSource() = std::move(source); }

}  // namespace velora
