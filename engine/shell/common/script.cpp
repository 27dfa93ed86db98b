/*
 * Turns script bytes into numbered lines and lines into commands. LineSplitter takes chunks of any
 * size, cut anywhere, and hands out whole lines; parseLine splits one line into a name and
 * arguments, which may be bare words, JSON strings or JSON objects and arrays. Its result holds a
 * command, an error, or neither for a blank line or comment.
 */
#include "shell/script.h"

#include <nlohmann/json.hpp>

namespace shell {

namespace {
// Counting '\r' as space lets files with Windows line ends parse like any others.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Index just past the JSON string that opens at `begin` (a '"'), or npos if unterminated.
std::size_t endOfJsonString(std::string_view text, std::size_t begin) {
    for (std::size_t i = begin + 1; i < text.size(); ++i) {
        // Skips the escaped character, so a \" inside the string does not end it.
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Index just past the balanced object or array that opens at `begin`, or npos.
std::size_t endOfJsonValue(std::string_view text, std::size_t begin) {
    // Both bracket kinds share one counter, and their pairing is not checked. In {"a":[1]} the
    // depth goes 1, 2, 1, 0 and the result is 9.
    int depth = 0;
    for (std::size_t i = begin; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Strings are jumped over so that brackets inside them do not count. The step back
            // afterwards makes up for the loop's own increment.
            i = endOfJsonString(text, i);
            if (i == std::string_view::npos) return i;
            --i;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return i + 1;
        }
    }
    return std::string_view::npos;
}
}  // namespace

ParsedLine parseLine(std::string_view text, int lineNumber) {
    ParsedLine result;
    std::size_t i = 0;
    if (lineNumber == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;  // editors' byte-order mark
    while (i < text.size() && isSpace(text[i])) ++i;
    // A '#' starts a comment only as the first character; later in the line it belongs to an
    // argument.
    if (i == text.size() || text[i] == '#') return result;

    Command command;
    command.line = lineNumber;
    std::size_t last = text.size();
    while (last > i && isSpace(text[last - 1])) --last;
    command.source = std::string(text.substr(i, last - i));

    std::vector<std::string> tokens;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i == text.size()) break;
        const char c = text[i];
        std::size_t end;
        if (c == '"' || c == '{' || c == '[') {
            end = c == '"' ? endOfJsonString(text, i) : endOfJsonValue(text, i);
            if (end == std::string_view::npos) {
                result.error = c == '"' ? "unterminated string" : "unbalanced JSON value";
                return result;
            }
            if (end < text.size() && !isSpace(text[end])) {
                result.error = "a space must follow the JSON value at column " + std::to_string(i + 1);
                return result;
            }
            const auto raw = text.substr(i, end - i);
            if (c == '"') {
                // With exceptions turned off, bad input comes back as a discarded value.
                auto decoded = nlohmann::json::parse(raw, nullptr, false);
                if (decoded.is_discarded() || !decoded.is_string()) {
                    // Not repeated: the string may be a password.
                    result.error = "bad JSON string at column " + std::to_string(i + 1);
                    return result;
                }
                tokens.push_back(decoded.get<std::string>());
            } else {
                // Objects and arrays are passed on as raw text, not decoded.
                tokens.emplace_back(raw);
            }
        } else {
            // A quote inside a bare word has no special meaning: ab"c d" becomes the two words
            // ab"c and d".
            end = i;
            while (end < text.size() && !isSpace(text[end])) ++end;
            tokens.emplace_back(text.substr(i, end - i));
        }
        i = end;
    }
    // There is at least one token, since blank lines returned above.
    command.name = std::move(tokens.front());
    command.args.assign(std::make_move_iterator(tokens.begin() + 1), std::make_move_iterator(tokens.end()));
    result.command = std::move(command);
    return result;
}

void LineSplitter::feed(std::string_view bytes) {
    if (finished_) return;
    for (char c : bytes) {
        if (c == '\n') {
            ready_.emplace_back(++lineCount_, std::move(partial_));
            // A moved-from string has no guaranteed content, so it is cleared before the next line
            // is gathered.
            partial_.clear();
        } else {
            partial_.push_back(c);
        }
    }
}

void LineSplitter::finish() {
    if (finished_) return;
    // Keeps a last line that lacks its newline. Input ending in a newline gains no extra blank
    // line.
    if (!partial_.empty()) ready_.emplace_back(++lineCount_, std::move(partial_));
    partial_.clear();
    finished_ = true;
}

std::optional<std::pair<int, std::string>> LineSplitter::next() {
    if (readIndex_ >= ready_.size()) return std::nullopt;
    auto line = std::move(ready_[readIndex_++]);
    // Storage is released only once every line is taken, which spares shifting the rest on each
    // call.
    if (readIndex_ == ready_.size()) {
        ready_.clear();
        readIndex_ = 0;
    }
    return line;
}

}  // namespace shell
