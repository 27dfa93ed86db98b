/*
 * Copies a JSON reply into the vector addListOf takes, so raw records share the templates' drawing
 * and taps.
 */
#include "lib/kit/record_list.h"

namespace velora::kit {

eng::TableView* addRecordList(
    eng::Group& parent, const std::string& name, const nlohmann::json& records, double top, double bottom,
    double rowHeight, std::function<void(const eng::RowRenderEvent&, const nlohmann::json& record)> render,
    std::function<void(const nlohmann::json& record)> onRelease, eng::Guard guard) {
    std::vector<nlohmann::json> kept;
    // An object or null leaves kept empty, and the table is still made, with no rows.
    if (records.is_array()) kept.assign(records.begin(), records.end());
    return addListOf<nlohmann::json>(parent, name, std::move(kept), top, bottom, rowHeight, std::move(render),
                                     std::move(onRelease), std::move(guard));
}

}  // namespace velora::kit
