// The automation language's reader: one command a line, arguments split at spaces, an
// argument with spaces written as a JSON string, a JSON object or array kept whole,
// blank lines and lines starting with '#' skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct Command {
    int line = 0;                   // 1-based line number in the script
    std::string name;               // "tap", "waitfor", ...
    std::vector<std::string> args;  // JSON strings decoded; objects/arrays as raw JSON text
    std::string source;             // the line as written, for messages
};

struct ParsedLine {
    std::optional<Command> command;  // nullopt: blank, comment, or an error
    std::string error;               // set when the line could not be read
};

ParsedLine parseLine(std::string_view text, int lineNumber);

// Collects script text as it arrives (a file at once, standard input piece by piece) and
// hands out complete lines.
class LineSplitter {
public:
    void feed(std::string_view bytes);
    // The input has ended: an unterminated last line becomes a line.
    void finish();
    bool finished() const { return finished_; }
    // Next complete line with its 1-based number, if one is ready.
    std::optional<std::pair<int, std::string>> next();
    bool hasLine() const { return readIndex_ < ready_.size(); }

private:
    std::string partial_;
    std::vector<std::pair<int, std::string>> ready_;
    std::size_t readIndex_ = 0;
    int lineCount_ = 0;
    bool finished_ = false;
};

}  // namespace shell
