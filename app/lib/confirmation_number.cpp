/*
 * Makes confirmation numbers from a replacement source when one is set, otherwise at random; the
 * constructor clamps either to 0..kMax.
 */
#include "lib/confirmation_number.h"

#include <algorithm>

#include "lib/random_source.h"

namespace velora {

namespace {

// Starts empty, which draw() takes as no replacement.
std::function<int()>& testSource() {
    static std::function<int()> source;
    return source;
}

}  // namespace

ConfirmationNumber::ConfirmationNumber(int value) : value_(std::clamp(value, 0, kMax)) {}

ConfirmationNumber ConfirmationNumber::draw() {
    if (const auto& source = testSource()) return ConfirmationNumber(source());
    return ConfirmationNumber(drawWholeNumber(0, kMax));
}

void setConfirmationSourceForTesting(std::function<int()> source) { testSource() = std::move(source); }

}  // namespace velora
