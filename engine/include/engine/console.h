// The console sink: every diagnostic line of the engine and the app goes through here.
// Programs write to standard output; tests capture the lines.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::console {

using Sink = std::function<void(std::string_view line)>;

// Writes one line (no trailing newline needed).
void print(std::string_view line);
// Writes several lines in one go: a long dump reaches standard output in one flush, not
// one write per line.
void printLines(const std::vector<std::string>& lines);

// `text` made fit for one console line when it comes from outside: control bytes shown as
// "\xNN" (so it cannot forge further lines), at most `limit` bytes of it, then `cutMark`
// when there was more.
std::string printable(std::string_view text, std::size_t limit, std::string_view cutMark = {});

// Replaces the sink; an empty sink restores standard output. Returns the previous one.
Sink setSink(Sink sink);

// Collects every line printed while it lives (tests).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;  // some line contains text
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    Sink previous_;
};

}  // namespace eng::console
