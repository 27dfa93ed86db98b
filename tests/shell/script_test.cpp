// The automation script reader: tokens, JSON strings and values, comments, errors, and
// lines arriving in pieces.
#include "shell/script.h"

#include <gtest/gtest.h>

namespace {

// Checks the two steps that turn script text into commands. The splitter joins pieces of text into
// numbered lines, and the parser turns one line into a command, an error, or neither when the line
// is blank or a comment. The parser is given the line number and hands it back in the command.
struct LineCase {
    const char* text;
    const char* name;
    std::vector<std::string> args;
};

TEST(ScriptParse, SplitsCommandsAndDecodesJsonArguments) {
    // A # inside a word starts no comment. A JSON object or array is a single argument that keeps
    // its text as written, and a brace inside a string does not close it. The doubled backslashes
    // reach the parser as JSON escapes, which it has to decode itself.
    const LineCase cases[] = {
        {"quit", "quit", {}},
        {"  tap 10 20  ", "tap", {"10", "20"}},
        {"tap\t\"Scan QR-CODE\"", "tap", {"Scan QR-CODE"}},
        {"waitfor \"\\u0e40\\u0e02\\u0e49\\u0e32\" 3000", "waitfor", {"\u0e40\u0e02\u0e49\u0e32", "3000"}},
        {"type \"เข้าสู่ระบบ\"", "type", {"เข้าสู่ระบบ"}},
        {"type \"a \\\"quoted\\\" word\"", "type", {"a \"quoted\" word"}},
        {"type \"\"", "type", {""}},
        {"tap a#b", "tap", {"a#b"}},
        {R"(push {"message": "hi there", "data": {"k": "}"}, "active": true})",
         "push",
         {R"({"message": "hi there", "data": {"k": "}"}, "active": true})"}},
        {"x [1, [2]] y", "x", {"[1, [2]]", "y"}},
    };
    for (const auto& c : cases) {
        auto parsed = shell::parseLine(c.text, 3);
        ASSERT_TRUE(parsed.command) << c.text << ": " << parsed.error;
        EXPECT_EQ(parsed.command->name, c.name) << c.text;
        EXPECT_EQ(parsed.command->args, c.args) << c.text;
        EXPECT_EQ(parsed.command->line, 3);
    }
}

TEST(ScriptParse, SkipsBlankAndCommentLines) {
    // The last entry is a lone UTF-8 byte order mark, which counts as blank.
    for (const char* text : {"", "   ", "\t\r", "# a comment", "   # indented comment", "\xEF\xBB\xBF"}) {
        auto parsed = shell::parseLine(text, 1);
        EXPECT_FALSE(parsed.command) << text;
        EXPECT_TRUE(parsed.error.empty()) << text;
    }
}

TEST(ScriptParse, ReportsMalformedArguments) {
    for (const char* text :
         {"tap \"open", "push {\"a\": 1", "tap \"a\"b", "tap \"bad \\q escape\"", "push {\"a\": \"}"}) {
        auto parsed = shell::parseLine(text, 1);
        EXPECT_FALSE(parsed.command) << text;
        EXPECT_FALSE(parsed.error.empty()) << text;
    }
}

TEST(ScriptLines, JoinsPiecesAndKeepsLineNumbers) {
    shell::LineSplitter lines;
    lines.feed("wait 1");
    EXPECT_FALSE(lines.next());
    lines.feed("0\r\n\ntap \"ก");
    auto first = lines.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, 1);
    EXPECT_EQ(shell::parseLine(first->second, 1).command->args, std::vector<std::string>{"10"});
    auto second = lines.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->first, 2);
    EXPECT_EQ(second->second, "");
    EXPECT_FALSE(lines.next());
    lines.feed("ข\"");
    lines.finish();
    auto third = lines.next();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->first, 3);
    EXPECT_EQ(third->second, "tap \"กข\"");
    EXPECT_TRUE(lines.finished());
    EXPECT_FALSE(lines.next());
}

}  // namespace
