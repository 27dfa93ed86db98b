#include "engine/console.h"

#include <cstdio>

namespace eng::console {
namespace {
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

Sink setSink(Sink sink) {
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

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
