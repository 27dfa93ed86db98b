/*
 * Gives tests display hooks with predictable answers, and a runtime that points at one set of
 * services. Text sizes come from counting characters and lines, then scaling by the font size. The
 * hooks copy the measurer's values when they are made, so a later change to it needs a new
 * install.
 */
#include "core_services.h"

#include <algorithm>

namespace eng::test {

namespace {
// The characters of the longest line and the number of lines.
std::pair<std::size_t, std::size_t> lineCounts(const std::string& text) {
    // Lines start at 1, so empty text is one line of no characters; "ab\nc" gives 2 and 2.
    std::size_t longest = 0, current = 0, lines = 1;
    for (unsigned char c : text) {
        if (c == '\n') {
            longest = std::max(longest, current);
            current = 0;
            ++lines;
        } else if ((c & 0xC0) != 0x80) {
            // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts once.
            ++current;
        }
    }
    // The last line has no break to record it, hence the final max.
    return {std::max(longest, current), lines};
}
}  // namespace

DisplayHooks FakeMeasurer::hooks() const {
    DisplayHooks hooks;
    hooks.measureText = [perChar = emPerChar, perLine = emPerLine](const Text& text) {
        const auto [longest, lines] = lineCounts(text.text());
        return Size{static_cast<double>(longest) * perChar * text.fontSize(),
                    static_cast<double>(lines) * perLine * text.fontSize()};
    };
    hooks.measureField = [perChar = emPerChar, perLine = emPerLine](const TextField& field) {
        const auto [longest, lines] = lineCounts(field.text().empty() ? field.placeholder() : field.text());
        return Size{static_cast<double>(longest) * perChar * field.fontSize(),
                    static_cast<double>(lines) * perLine * field.fontSize()};
    };
    hooks.probeImage = [pictures = pictures](const std::string& file, BaseDir) -> std::optional<Size> {
        const auto found = pictures.find(file);
        if (found == pictures.end()) return std::nullopt;
        return found->second;
    };
    hooks.preparePictures = [ready = picturesReady](const Group& view) { return !ready || ready(view); };
    hooks.picturesShown = [shown = picturesShown] {
        if (shown) shown();
    };
    return hooks;
}

CoreServices::CoreServices() {
    runtime.loop = &loop;
    runtime.stage = &stage;
    runtime.transitions = &transitions;
    runtime.scenes = &scenes;
    runtime.native = &native;
}

}  // namespace eng::test
