/*
 * Sends lines to the sink in place, or to stdout when none is set, flushed after each call so the
 * output appears at once.
 */
#include "engine/console.h"

#include <cstdio>

namespace eng::console {
namespace {
// Built at first use, so printing works from other files' static constructors.
Sink& currentSink() {
    static Sink sink;
    return sink;
}
}  // namespace

void print(std::string_view line) {
    if (auto& sink = currentSink()) {
        sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printLines(const std::vector<std::string>& lines) {
    if (auto& sink = currentSink()) {
        for (const auto& line : lines) sink(line);
        return;
    }
    for (const auto& line : lines) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

// Control bytes become \x and two hex digits, so a newline prints as \x0a. The limit counts input
// bytes, not printed ones.
std::string printable(std::string_view text, std::size_t limit, std::string_view cutMark) {
    std::string out;
    for (unsigned char c : text.substr(0, limit)) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > limit) out += cutMark;
    return out;
}

Sink setSink(Sink sink) {
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

// The sink captures this, and the destructor puts the previous one back, so nested captures must
// end in reverse order.
Capture::Capture() {
    previous_ = setSink([this](std::string_view line) { lines_.emplace_back(line); });
}

Capture::~Capture() { setSink(std::move(previous_)); }

bool Capture::contains(std::string_view text) const {
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace eng::console
