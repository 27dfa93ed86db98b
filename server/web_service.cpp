/*
 * Turns one form body into one JSON reply by looking up its service field in a table of operations
 * filled at construction. Body size, form and service name are checked before a connection is
 * borrowed, so a refused request costs no lease; from there on, standard exceptions end as failure
 * records.
 */
#include "web_service.h"

#include <cstdio>
#include <exception>

namespace store {

WebService::WebService(Pool& pool) : pool_(pool) {
    addMemberOperations(operations_);
    addStampOperations(operations_);
    addPromotionOperations(operations_);
    addCouponOperations(operations_);
    addAppOperations(operations_);
}

nlohmann::json WebService::handle(std::string_view body, const std::string& baseUrl) {
    if (body.size() > kMaxBody) return failRecord("request too large");
    auto fields = parseFormBody(body);
    if (!fields) return failRecord("malformed form body");
    auto service = fields->find("service");
    if (service == fields->end() || service->second.empty()) return failRecord("service missing");
    auto op = operations_.find(service->second);
    if (op == operations_.end()) return failRecord("unknown service");
    try {
        Lease lease = pool_.acquire();
        OperationContext ctx{pool_, *lease, *fields, baseUrl};
        return op->second(ctx);
    } catch (const DbError& e) {
        // The details go to the console only; the caller gets a fixed text.
        std::fprintf(stderr, "velora-store: %s: %s\n", service->second.c_str(), e.what());
        return failRecord("database error");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velora-store: %s: %s\n", service->second.c_str(), e.what());
        return failRecord("internal error");
    }
}

}  // namespace store
