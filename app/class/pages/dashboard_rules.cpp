/*
 * Decides which pictures of a reply can be shown and which way a touch turns a banner, without
 * state and without reaching for files itself: the caller passes in the test for existence.
 */
#include "class/pages/dashboard_rules.h"

#include "lib/json_read.h"

namespace velora::dashboard {

namespace {

// The record's picture file; empty when the record carries no id we can name a file by.
std::string pictureFile(const nlohmann::json& record) {
    auto id = jr::asText(record, "id");
    if (!id || id->empty()) return {};
    return *id + ".png";
}

}  // namespace

std::vector<AreaPicture> areaPictures(const nlohmann::json& reply,
                                      const std::function<bool(const std::string&)>& exists) {
    std::vector<AreaPicture> pictures;
    if (!reply.is_array() || reply.empty()) return pictures;
    std::string last = pictureFile(reply.back());
    if (last.empty() || !exists(last)) return pictures;
    int position = 0;
    for (const auto& record : reply) {
        // Counted before the check, so a skipped record still uses its number.
        ++position;
        std::string file = pictureFile(record);
        if (!file.empty() && exists(file)) pictures.push_back({file, position});
    }
    return pictures;
}

Turn turnForTouch(double xStart, double xEnd) {
    // A touch from 100 to 150 gives Previous, to 149 Next.
    return xEnd - xStart >= kSwipeBackDistance ? Turn::Previous : Turn::Next;
}

}  // namespace velora::dashboard
