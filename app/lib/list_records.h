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
// (the offline scene) or an undecodable one (the call layer's alert has been shown). For a
// long reply, `first` (when given) gets its first Api::kFirstEntries records before `done`,
// as soon as they are read, to show while the rest is read; a reply that breaks off after
// them still ends in `done(nullopt)`.
template <class Record>
void readRecords(Api& api, std::string_view service, Fields fields,
                 std::function<Record(const nlohmann::json& entry)> toRecord,
                 std::function<void(std::optional<std::vector<Record>> records)> done, eng::Guard guard = {},
                 std::function<void(std::vector<Record> firstRecords)> first = {}) {
    auto records = std::make_shared<std::vector<Record>>();
    ApiListSteps steps;
    // The list is kept as long as its page: without the room it grew into, let go where
    // the entries were read.
    steps.last = [records] { records->shrink_to_fit(); };
    if (first)
        steps.first = [records, first = std::move(first)]() -> std::function<void()> {
            // A copy made where the entries are read: the rest is still added to `records`.
            return [firstRecords = *records, first]() mutable { first(std::move(firstRecords)); };
        };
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
            done(std::move(*records));
        },
        std::move(guard), std::move(steps));
}

}  // namespace velora
