// Console lines made from outside text: escaped, bounded, and marked when cut.
#include "engine/console.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsolePrintable, EscapesControlBytesAndBoundsTheLength) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string cutMark;
        std::string shown;
    };
    const Case cases[] = {
        {"plain ไทย", 100, "...", "plain ไทย"},
        {"a\nb\rc\x1b[2J\x7f", 100, "", "a\\x0ab\\x0dc\\x1b[2J\\x7f"},
        {std::string("nul\0end", 7), 100, "", "nul\\x00end"},
        {"abcdef", 6, "...", "abcdef"},  // exactly the limit: nothing cut
        {"abcdefg", 6, "...", "abcdef..."},
        {"abcdefg", 6, "", "abcdef"},
        {"ab\ncdef", 3, "~", "ab\\x0a~"},  // the limit counts the bytes before escaping
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::console::printable(c.text, c.limit, c.cutMark), c.shown) << c.text;
}

}  // namespace
