// The confirmation number of every page that moves stamps: a whole number from 0 to 9999
// drawn afresh each time such a page is built, shown in decimal and typed back by the
// member before anything is sent. One mechanism for the whole app.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velora {

class ConfirmationNumber {
public:
    static constexpr int kMax = 9999;

    // Draws a fresh number, uniformly over 0..9999.
    static ConfirmationNumber draw();
    // A given number (clamped to 0..9999); for tests and for pages that keep one.
    explicit ConfirmationNumber(int value);

    int value() const { return value_; }
    // The number as shown: decimal, no leading zeros ("7", "0", "9999").
    std::string text() const { return std::to_string(value_); }
    // Whether the member typed it back exactly: "7" passes, "07", "0007", " 7", "+7" fail.
    bool matches(std::string_view typed) const { return typed == text(); }

private:
    int value_;
};

// Replaces the source of draw() (a function giving any int; it is clamped to 0..9999),
// so that a test can know the number a page will show. An empty function restores the
// random source. Tests only.
void setConfirmationSourceForTesting(std::function<int()> source);

}  // namespace velora
