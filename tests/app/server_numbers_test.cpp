// Numbers from the server: the figures the pages show and count with, and what a login
// takes as a member id.
#include <gtest/gtest.h>

#include "lib/server_numbers.h"

namespace velora {
namespace {

using nlohmann::json;

// Checks the text and the counted value together: a refused figure must give both " - " and an
// empty optional, so zero stays a real balance, distinct from no balance.
TEST(ServerNumbers, FiguresShowOrdinaryValuesAsTheyCameAndNothingElse) {
    struct Case {
        const char* value;  // JSON text of the field
        const char* shown;
        std::optional<double> counted;
    };
    // Text keeps its own spelling, so "10.50" is shown with its last zero but counts as 10.5. The
    // edge lies between 15 and 16 digits for whole numbers, yet "1234567890123.0000" passes with
    // 17 digits written, so the limit is not a plain count of characters.
    const Case cases[] = {
        {"150", "150", 150},
        {R"("150")", "150", 150},
        {R"("10.50")", "10.50", 10.5},
        {"12.75", "12.75", 12.75},
        {"0", "0", 0},
        {"999999999999999", "999999999999999", 999999999999999.0},  // 15 digits
        {R"("1234567890123.0000")", "1234567890123.0000", 1234567890123.0},
        {"1000000000000000", " - ", std::nullopt},  // 16 digits
        {"-5", " - ", std::nullopt},
        {"-9223372036854775808", " - ", std::nullopt},
        {"9223372036854775808", " - ", std::nullopt},   // 2^63
        {"18446744073709551616", " - ", std::nullopt},  // 2^64
        {"1.7e308", " - ", std::nullopt},
        {"1e-300", " - ", std::nullopt},
        {"0.30000000000000004", " - ", std::nullopt},
        {"-0.5", " - ", std::nullopt},
        {R"("12abc")", " - ", std::nullopt},
        {R"("")", " - ", std::nullopt},
        {R"("1e3")", " - ", std::nullopt},
        {"null", " - ", std::nullopt},
        {"true", " - ", std::nullopt},
        {"[3]", " - ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const json record = {{"Remain", json::parse(c.value)}};
        const Figure figure = readFigure(record, "Remain");
        EXPECT_EQ(figure.shown, c.shown);
        // Compares optionals: an empty one equals only another empty one, so a refused value read
        // as 0 would fail here.
        EXPECT_EQ(figure.value, c.counted);
    }
    // A record without the field and an empty optional both end in the placeholder, with no
    // exception.
    EXPECT_EQ(readFigure(json::object(), "Remain").shown, " - ");
    EXPECT_EQ(readFigure(std::optional<std::string>()).shown, " - ");
    // A leading blank in a text figure does not stop it from counting.
    EXPECT_EQ(readFigure(std::optional<std::string>(" 7")).value, 7);
}

TEST(ServerNumbers, MemberIdsAreWholeNumbersFromOneToTwoToTheSixtyThreeLessOne) {
    struct Case {
        const char* value;
        std::optional<std::string> id;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: it parses to the neighbour ending
    // in 992, so accepting it could name another member. The largest id, 2^63 - 1, passes because
    // it is written without a fraction and stays an integer.
    const Case cases[] = {
        {"6100001", "6100001"},
        {R"("6100001")", "6100001"},
        {R"("0061")", "0061"},  // a text id is kept as the server wrote it
        {"6100001.0", "6100001"},
        {"9223372036854775807", "9223372036854775807"},
        {"9223372036854775808", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {R"("9223372036854775808")", std::nullopt},
        {"9007199254740993.0", std::nullopt},  // a double that names no single whole number
        {"0", std::nullopt},
        {R"("0")", std::nullopt},
        {"-1", std::nullopt},
        {"-0.5", std::nullopt},
        {"0.5", std::nullopt},
        {"1.7e308", std::nullopt},
        {R"("12abc")", std::nullopt},
        {R"("-5")", std::nullopt},
        {R"("+5")", std::nullopt},
        {R"("")", std::nullopt},
        {"false", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(memberIdText(json::parse(c.value)), c.id) << c.value;
}

}  // namespace
}  // namespace velora
