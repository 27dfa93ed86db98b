#include "web_service.h"

#include <cstdio>
#include <exception>

namespace store {

WebService::WebService(Pool& pool) : pool_(pool) {
    add_member_operations(operations_);
    add_stamp_operations(operations_);
    add_promotion_operations(operations_);
    add_coupon_operations(operations_);
    add_app_operations(operations_);
}

nlohmann::json WebService::handle(std::string_view body, const std::string& base_url) {
    if (body.size() > kMaxBody) return fail_record("request too large");
    auto fields = parse_form_body(body);
    if (!fields) return fail_record("malformed form body");
    auto service = fields->find("service");
    if (service == fields->end() || service->second.empty()) return fail_record("service missing");
    auto op = operations_.find(service->second);
    if (op == operations_.end()) return fail_record("unknown service");
    try {
        Lease lease = pool_.acquire();
        OperationContext ctx{pool_, *lease, *fields, base_url};
        return op->second(ctx);
    } catch (const DbError& e) {
        std::fprintf(stderr, "velora-store: %s: %s\n", service->second.c_str(), e.what());
        return fail_record("database error");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velora-store: %s: %s\n", service->second.c_str(), e.what());
        return fail_record("internal error");
    }
}

}  // namespace store
