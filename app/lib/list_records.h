// Long list replies read into the records a page keeps: each entry of the list becomes its
// record (a small struct of the texts its row shows) as it is decoded, so no list of JSON
// objects is ever built and none is copied. Every list page reads its reply this way.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/lib_api.h"

namespace velora {

// Sends one operation; each entry of a list reply is kept as `toRecord(entry)`. `done` runs
// once, later (unless `guard`'s owner is gone), with the records in the reply's order, or
// with nullopt when the reply is not a list: the server's failure record, no reply at all
// (the offline scene) or an undecodable one (the call layer's alert has been shown).
template <class Record>
void readRecords(Api& api, std::string_view service, Fields fields,
                 std::function<Record(const nlohmann::json& entry)> toRecord,
                 std::function<void(std::optional<std::vector<Record>> records)> done,
                 eng::Guard guard = {}) {
    auto records = std::make_shared<std::vector<Record>>();
    api.apiCallEntries(
        service, std::move(fields),
        [records, toRecord = std::move(toRecord)](const nlohmann::json& entry) {
            records->push_back(toRecord(entry));
        },
        [records, done = std::move(done)](const ApiReply& reply) {
            if (!reply || !reply->is_array()) {
                // An undecodable reply may have handed over entries before it broke.
                records->clear();
                done(std::nullopt);
                return;
            }
            // The list is kept as long as its page: without the room it grew into.
            records->shrink_to_fit();
            done(std::move(*records));
        },
        std::move(guard));
}

}  // namespace velora
