// Identifiers read from a reply as the app decodes it: a whole number keeps its exact
// digits whatever its size, so the app hands back what the server wrote.
#include <gtest/gtest.h>

#include "engine/json_decode.h"
#include "lib/json_read.h"

namespace velora {
namespace {

TEST(JsonRead, IdentifiersKeepTheirExactDigitsWhateverTheirSize) {
    struct Case {
        const char* written;  // the field's JSON text in the reply
        std::optional<std::string> asText;
        bool isNumber;  // still a JSON number after decoding
    };
    const Case cases[] = {
        {"6100001", "6100001", true},
        {"0", "0", true},
        {"-42", "-42", true},
        {"9223372036854775807", "9223372036854775807", true},     // 2^63 - 1
        {"9223372036854775808", "9223372036854775808", true},     // 2^63: was shown negative
        {"12345678901234567890", "12345678901234567890", true},   // a coupon number
        {"18446744073709551615", "18446744073709551615", true},   // 2^64 - 1
        {"18446744073709551616", "18446744073709551616", false},  // 2^64: kept as its digits
        {"123456789012345678901234567890", "123456789012345678901234567890", false},
        {"-9223372036854775808", "-9223372036854775808", true},
        {"-9223372036854775809", "-9223372036854775809", false},
        {"000123", std::nullopt, false},  // not JSON: a reply with it is undecodable
        {R"("0061")", "0061", false},
        {R"("12345678901234567890123")", "12345678901234567890123", false},
        {"12.5", "12.5", true},
        {"true", "true", false},
        {"null", std::nullopt, false},
        {"[1]", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const auto decoded = eng::decodeJson(std::string(R"({"cpmemid":)") + c.written + "}");
        if (!decoded.value) {
            EXPECT_FALSE(c.asText) << "undecodable";
            continue;
        }
        EXPECT_EQ(jr::asText(*decoded.value, "cpmemid"), c.asText);
        EXPECT_EQ((*decoded.value)["cpmemid"].is_number(), c.isNumber);
    }
    // Entry by entry, the same.
    std::vector<std::string> ids;
    eng::decodeJsonEntries(
        R"([{"cpmemid":12345678901234567890},{"cpmemid":98765432109876543210987}])",
        [&](const nlohmann::json& e) { ids.push_back(jr::asText(e, "cpmemid").value_or("")); });
    EXPECT_EQ(ids, (std::vector<std::string>{"12345678901234567890", "98765432109876543210987"}));
}

}  // namespace
}  // namespace velora
