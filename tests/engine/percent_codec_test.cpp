// The one percent codec: URL components, form names and values, and form bodies.
#include "engine/percent_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using eng::formDecode;
using eng::formDecodeStrict;
using eng::formEncode;
using eng::urlEncode;

// One text with its two encodings. Both must decode back to the text, so a row tests the encoders
// and the decoders together.
struct EncodeCase {
    std::string text, url, form;
};

TEST(PercentCodec, EncodesUrlComponentsAndFormValues) {
    // The encodings differ in three characters: a space is %20 or +, and of ~ and * the URL form
    // keeps only the first and the form encoding only the second. The string with zero bytes needs
    // its length given, or it would end at the first one.
    const EncodeCase cases[] = {
        {"abcXYZ019", "abcXYZ019", "abcXYZ019"},
        {"a b", "a%20b", "a+b"},
        {"-._~*", "-._~%2A", "-._%7E*"},
        {"a&b=c+d%e/?#", "a%26b%3Dc%2Bd%25e%2F%3F%23", "a%26b%3Dc%2Bd%25e%2F%3F%23"},
        {"ไทย", "%E0%B9%84%E0%B8%97%E0%B8%A2", "%E0%B9%84%E0%B8%97%E0%B8%A2"},
        {std::string("\0\n\xff", 3), "%00%0A%FF", "%00%0A%FF"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(urlEncode(c.text), c.url) << c.text;
        EXPECT_EQ(formEncode(c.text), c.form) << c.text;
        EXPECT_EQ(formDecode(c.form), c.text) << c.form;
        EXPECT_EQ(formDecodeStrict(c.form), c.text) << c.form;
        // The form decoder can read URL encoding too, because a real plus is written there as %2B
        // and is not mistaken for a space.
        EXPECT_EQ(formDecode(c.url), c.text) << c.url;
    }
}

struct DecodeCase {
    std::string wire;
    std::string tolerant;               // formDecode
    std::optional<std::string> strict;  // formDecodeStrict
};

TEST(PercentCodec, DecodesPlusAsSpaceAndTreatsBadEscapesAsEachReaderMust) {
    // The tolerant reader keeps a bad % as it stands and goes on with the next character: in
    // "%%41" the first % stays and %41 becomes A. The strict one rejects the whole text.
    const DecodeCase cases[] = {
        {"a+b%2Bc", "a b+c", "a b+c"},
        {"%e0%B9%84", "\xe0\xb9\x84", "\xe0\xb9\x84"},  // either case of hex digit
        {"%zz", "%zz", std::nullopt},
        {"%4", "%4", std::nullopt},
        {"61%", "61%", std::nullopt},
        {"%G1", "%G1", std::nullopt},
        {"%%41", "%A", std::nullopt},
        {"100%25", "100%", "100%"},
        {"%00", std::string("\0", 1), std::string("\0", 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formDecode(c.wire), c.tolerant) << c.wire;
        EXPECT_EQ(formDecodeStrict(c.wire), c.strict) << c.wire;
    }
}

TEST(PercentCodec, SplitsAFormBodyIntoDecodedFieldsInOrder) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    const std::string awkward = "a&b=c+d%e ไทย";
    // The body is split before it is decoded, so the encoded & and = inside the note do not cut
    // it. The & at the end adds no field.
    EXPECT_EQ(eng::parseFormBody("service=GetStampSum&memberid=42&note=" + formEncode(awkward) + "&"),
              (Fields{{"service", "GetStampSum"}, {"memberid", "42"}, {"note", awkward}}));
    // Empty pieces are skipped, a missing = gives an empty value, and only the first = splits, so
    // "b=1=2" is b with "1=2". Bad escapes stay as written.
    EXPECT_EQ(eng::parseFormBody("&&flag&=x&b=1=2&%zz=%4&"),
              (Fields{{"flag", ""}, {"", "x"}, {"b", "1=2"}, {"%zz", "%4"}}));
    EXPECT_TRUE(eng::parseFormBody("").empty());
}

}  // namespace
