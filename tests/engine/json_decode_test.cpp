// Decoding outside JSON with a bound on its nesting: deep texts are refused before a value
// exists, brackets inside strings do not count, and ordinary replies come through whole.
#include "engine/json_decode.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

std::string nested(int depth, const std::string& inner = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += i % 2 ? "{\"k\":" : "[";
    text += inner.empty() ? "1" : inner;
    for (int i = depth - 1; i >= 0; --i) text += i % 2 ? "}" : "]";
    return text;
}

TEST(JsonDecode, NestingUpToTheLimitDecodesAndOneMoreIsRefused) {
    auto atLimit = decodeJson(nested(kMaxJsonDepth));
    ASSERT_TRUE(atLimit.value) << atLimit.problem;
    EXPECT_EQ(atLimit.value->dump(), nested(kMaxJsonDepth));

    auto over = decodeJson(nested(kMaxJsonDepth + 1));
    EXPECT_FALSE(over.value);
    EXPECT_EQ(over.problem, "nested deeper than 64 levels");
}

TEST(JsonDecode, HostileDepthIsRefusedWithoutBuildingAValue) {
    // Two million levels in four megabytes: parsing it into a value would take gigabytes,
    // and copying or comparing one would overflow the stack.
    const std::string deep = std::string(2'000'000, '[') + std::string(2'000'000, ']');
    auto decoded = decodeJson(deep);
    EXPECT_FALSE(decoded.value);
    EXPECT_NE(decoded.problem.find("deeper"), std::string::npos);
    // Unbalanced, it is refused all the same.
    EXPECT_FALSE(decodeJson(std::string(1'000'000, '{')).value);
}

TEST(JsonDecode, BracketsInsideStringsAreText) {
    struct Case {
        std::string text;
        int depth;
    };
    const std::vector<Case> cases = {
        {R"({"a":"[[[[{{{{"})", 1}, {R"(["\"[[[", ["x"]])", 2},     {R"(["\\", [["]]]"]]])", 3},
        {R"("just [a] text")", 0},  {R"({"k":{"k":{"k":[]}}})", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jsonNestingDepth(c.text, 100), c.depth);
        EXPECT_TRUE(decodeJson(c.text, c.depth).value);
    }
    // A string full of brackets is no reason to refuse a shallow reply.
    const std::string wide = "{\"name\":\"" + std::string(10'000, '[') + "\"}";
    EXPECT_TRUE(decodeJson(wide).value);
}

TEST(JsonDecode, EmptyAndMalformedTextsSayWhy) {
    EXPECT_EQ(decodeJson("").problem, "empty reply");
    for (const char* text : {"<html>Server Error</html>", "{\"status\": ", "[1,]"}) {
        SCOPED_TRACE(text);
        auto decoded = decodeJson(text);
        EXPECT_FALSE(decoded.value);
        EXPECT_EQ(decoded.problem, "not JSON");
    }
    auto null = decodeJson("null");
    ASSERT_TRUE(null.value);
    EXPECT_TRUE(null.value->is_null());
}

// Reading a list entry by entry decodes every text as the whole-value decoder does: the
// entries handed over, gathered again, are its list; anything else is its value; a text it
// refuses is refused too.
TEST(JsonDecode, EntryByEntryGivesTheWholeDecodingsOutcome) {
    const std::string invalidUtf8 = "[{\"a\":\"ok\"},{\"a\":\"\xff\xfe\"}]";
    const std::vector<std::string> texts = {
        R"([{"DocNo":"D1","dates":{"date":"2026-12-01 10:00:00.000000","n":[1,2,{"x":null}]}},{"DocNo":"D2"}])",
        R"([1, "two", true, null, 2.5, -3, 18446744073709551615, [], {}, [[["deep"]]]])",
        R"([{"k":1,"k":2}])",  // a repeated key keeps its last value
        "[]",
        R"({"status":"fail","list":[1,2,3]})",
        R"("just text")",
        "42",
        R"([{"a":1},{"a":2})",      // cut off part way
        R"([{"a":1},{"a":2}] [])",  // more than one value
        R"([{"a":1},{"a":)",
        R"([1e999])",
        invalidUtf8,
        "<html>Server Error</html>",
        "",
        nested(kMaxJsonDepth),
        nested(kMaxJsonDepth + 1),
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const DecodedJson whole = decodeJson(text);
        nlohmann::json gathered = nlohmann::json::array();
        const DecodedJson read =
            decodeJsonEntries(text, [&](const nlohmann::json& e) { gathered.push_back(e); });
        ASSERT_EQ(read.value.has_value(), whole.value.has_value()) << read.problem;
        EXPECT_EQ(read.problem, whole.problem);
        if (!whole.value) continue;
        if (whole.value->is_array()) {
            EXPECT_EQ(*read.value, nlohmann::json::array());
            EXPECT_EQ(gathered, *whole.value);
        } else {
            EXPECT_EQ(*read.value, *whole.value);
            EXPECT_TRUE(gathered.empty());
        }
    }
}

}  // namespace
}  // namespace eng
